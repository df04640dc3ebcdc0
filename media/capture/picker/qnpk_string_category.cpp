/*
 * Gives NSString two methods by binding plain C++ functions to selectors. The adapters take the
 * NSString receiver, pass its text on, and forward to the free functions, which the app can also
 * call directly.
 */
#include "media/capture/picker/qnpk_string_category.h"

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_font.h"

#include <mutex>

namespace media {

namespace {

bool containsStringOf(foundation::NSString const& self, std::string const& part) { return pkContainsString(self.string(), part); }

CGSize calculateSizeOf(foundation::NSString const& self, Ref<foundation::NSDictionary> attributes, CGSize maxSize)
{
    return pkCalculateSizeWithAttributes(self.string(), attributes.get(), maxSize);
}

}

bool pkContainsString(std::string const& text, std::string const& part)
{
    // An empty part returns false, never true.
    return !part.empty() && text.find(part) != std::string::npos;
}

CGSize pkCalculateSizeWithAttributes(std::string const& text, foundation::NSDictionary const* attributes, CGSize maxSize)
{
    return uikit::boundingSizeOfString(text, maxSize, attributes);
}

CGFloat pkTextWidth(std::string const& text, CGFloat points)
{
    auto attributes = foundation::NSDictionary::create({ { uikit::NSFontAttributeName, uikit::UIFont::systemFontOfSize(points) } });
    // A 1e9-point box leaves no width limit, so the text does not wrap and the result is its
    // single-line width.
    return pkCalculateSizeWithAttributes(text, attributes.get(), { 1e9, 1e9 }).width;
}

void installQNPKStringCategory()
{
    static std::once_flag installed;
    // std::call_once adds the methods once, even when several threads call this at the same time.
    std::call_once(installed, [] {
        objc::ClassBuilder<foundation::NSString> b(foundation::NSString::staticClass());
        b.method("pk_containsString:", &containsStringOf);
        b.method("pk_calculateSizeWithAttributes:maxSize:", &calculateSizeOf);
    });
}

}
