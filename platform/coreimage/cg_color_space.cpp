/*
 * Holds a colour space as an ICC profile's bytes, with an empty profile standing for sRGB;
 * equality compares those bytes, so any two sRGB spaces are equal and an sRGB space never equals a
 * profiled one.
 */
#include "platform/coreimage/cg_color_space.h"

#include "platform/objc/class_builder.h"

namespace coreimage {

OBJC_DEFINE_CLASS(CGColorSpace)

void CGColorSpace::defineMethods(objc::ClassBuilder<CGColorSpace>& b)
{
    b.method("copyICCData", &CGColorSpace::copyICCData);
}

Ref<CGColorSpace> CGColorSpace::sRGB() { return objc::make<CGColorSpace>(); }

Ref<CGColorSpace> CGColorSpace::withICCData(std::vector<std::uint8_t> profile)
{
    // An empty profile could not be told apart from sRGB, so it yields null instead.
    if (profile.empty())
        return nullptr;
    auto space = objc::make<CGColorSpace>();
    space->m_profile = std::move(profile);
    return space;
}

Ref<foundation::NSData> CGColorSpace::copyICCData() const
{
    return m_profile.empty() ? nullptr : foundation::NSData::create(m_profile);
}

bool CGColorSpace::isEqual(NSObject const* other) const
{
    auto const* space = dynamic_cast<CGColorSpace const*>(other);
    return space && space->m_profile == m_profile;
}

}
