#pragma once

// The data a synchronous result maker answers: it keeps the script value it stands for, so the
// bridge hands the script that value, while plain NSData is handed over as raw bytes. Its bytes
// are the value's JSON text ("undefined" for undefined), for code that reads them as data; they
// are written only when first read, since the bridge itself never reads them.
// Immutable; safe to share across threads.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"

#include <mutex>
#include <optional>

class TMBSyncValue final : public foundation::NSData {
    OBJC_CLASS(TMBSyncValue, foundation::NSData)
public:
    // Nullopt stands for undefined.
    static Ref<TMBSyncValue> create(std::optional<foundation::Value>);

    std::optional<foundation::Value> const& value() const { return m_value; }

private:
    explicit TMBSyncValue(std::optional<foundation::Value>);

    Bytes const& contents() const override;

    std::optional<foundation::Value> m_value;
    mutable std::once_flag m_written;
    mutable Bytes m_text;
};
