#pragma once

// A random (version 4) UUID; its run-time class is "__NSConcreteUUID".

#include "platform/objc/object.h"

#include <array>
#include <cstdint>
#include <string>

namespace foundation {

class NSUUID : public NSObject {
    OBJC_CLASS(NSUUID, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSUUID>&);
    static Ref<NSUUID> UUID();
    // Null when the text is not a UUID.
    static Ref<NSUUID> fromString(std::string_view text);

    // Upper-case hex in 8-4-4-4-12 groups.
    std::string UUIDString() const;
    std::array<std::uint8_t, 16> const& bytes() const { return m_bytes; }

    std::string description() const override { return UUIDString(); }
    bool isEqual(NSObject const* other) const override;

protected:
    NSUUID();
    std::array<std::uint8_t, 16> m_bytes {};
};

// Registers the public classes and their concrete run-time classes by name.
void registerUUIDClasses();

}
