/*
 * Wraps std::string text as an object and registers its length, comparison, concatenation and
 * construction selectors.
 */
#include "platform/foundation/ns_string.h"

#include "platform/objc/class_builder.h"

namespace foundation {

OBJC_DEFINE_CLASS(NSString)

void NSString::defineMethods(objc::ClassBuilder<NSString>& b)
{
    b.method("length", &NSString::length);
    b.method("UTF8String", &NSString::UTF8String);
    b.method("isEqualToString:", &NSString::isEqualToString);
    b.method("stringByAppendingString:", &NSString::stringByAppendingString);
    b.classMethod("stringWithUTF8String:", &NSString::stringWithUTF8String);
}

Ref<NSString> NSString::create(std::string text)
{
    return objc::make<NSString>(std::move(text));
}

// Counts lead bytes and skips continuation bytes (10xxxxxx). A four-byte lead (0xF0 and up) counts
// as two, for a surrogate pair. "é" (C3 A9) gives 1, and F0 9F 98 80 gives 2.
unsigned long NSString::length() const
{
    unsigned long units = 0;
    for (unsigned char c : m_text) {
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool NSString::isEqual(NSObject const* other) const
{
    auto const* string = dynamic_cast<NSString const*>(other);
    return string && string->m_text == m_text;
}

}
