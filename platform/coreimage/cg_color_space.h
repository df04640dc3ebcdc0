#pragma once

// A colour space as the image-processing context takes it: sRGB, or the one an ICC profile
// describes. Two are the same when their profiles are. Immutable; safe to share between threads.

#include "platform/foundation/ns_data.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <vector>

namespace coreimage {

class CGColorSpace : public NSObject {
    OBJC_CLASS(CGColorSpace, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CGColorSpace>&);

    // What a picture without a profile of its own is in.
    static Ref<CGColorSpace> sRGB();
    // Null for an empty profile.
    static Ref<CGColorSpace> withICCData(std::vector<std::uint8_t> profile);

    CGColorSpace() = default;

    // "copyICCData": the profile; nil for sRGB.
    Ref<foundation::NSData> copyICCData() const;
    std::vector<std::uint8_t> const& iccProfile() const { return m_profile; }

    bool isEqual(NSObject const* other) const override;

private:
    std::vector<std::uint8_t> m_profile;
};

}
