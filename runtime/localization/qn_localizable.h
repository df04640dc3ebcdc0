#pragma once

// Localized texts of the runtime, looked up by their English text: messages for scripts and
// logs (dev) and texts people read on screen (user). A key no table knows is its own text, so
// English needs no table.
//
// Tables, for each of NSBundle::preferredLanguageForms() (the device's languages, each with its
// shorter forms: "zh-Hans-CN", "zh-Hans", "zh"):
//  1. tables set with setTable (hosts and tests);
//  2. the resource bundle's "<language>.lproj/DevLocalizable.strings" or
//     "UserLocalizable.strings", in the bundle's own order (bundle.h). The resource bundle is
//     "TamberloApi.bundle" inside the main bundle unless one is set.
// Threading: every member may be called from any thread.

#include "platform/foundation/bundle.h"
#include "platform/foundation/strings_table.h"

#include <memory>
#include <string>
#include <string_view>

class QNLocalizable {
public:
    enum class Audience { dev, user };

    static constexpr std::string_view kResourceBundleName = "TamberloApi.bundle";
    static constexpr std::string_view kDevTableName = "DevLocalizable";
    static constexpr std::string_view kUserTableName = "UserLocalizable";

    QNLocalizable() = delete;

    static std::string devLocalizedStringForKey(std::string_view key);
    static std::string userLocalizedStringForKey(std::string_view key);

    // Null goes back to the bundle inside the main bundle.
    static void setResourceBundle(std::shared_ptr<foundation::NSBundle const>);
    // Replaces the table of one audience and language ("en", "zh-Hans", "zh").
    static void setTable(Audience, std::string language, foundation::StringsTable);
    // Forgets set tables and the set bundle.
    static void reset();

private:
    static std::string localizedString(Audience, std::string_view key);
};
