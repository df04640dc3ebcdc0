/*
 * Builds fonts from a name and a size, and reads the family, the boldness and the drawing and
 * debug strings from the name alone. Every factory, including the system ones and fontWithSize:,
 * goes through fontWithNameSize, so its check on name and size holds for all of them. The two
 * system names are special cases: their family is "System" and they draw as "Sans".
 */
#include "platform/uikit/ui_font.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <cstdio>

namespace uikit {

namespace {

constexpr char const* systemName = "System";
constexpr char const* boldSystemName = "System-Bold";

bool endsWith(std::string const& text, std::string_view suffix)
{
    // The size check comes first so the offset passed to compare cannot wrap; "Bo" against "Bold"
    // returns false without comparing.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}

OBJC_DEFINE_CLASS(UIFont)

void UIFont::defineMethods(objc::ClassBuilder<UIFont>& b)
{
    b.classMethod("fontWithName:size:", &UIFont::fontWithNameSize);
    b.classMethod("systemFontOfSize:", &UIFont::systemFontOfSize);
    b.classMethod("boldSystemFontOfSize:", &UIFont::boldSystemFontOfSize);
    b.method("fontName", &UIFont::fontName);
    b.method("familyName", &UIFont::familyName);
    b.method("pointSize", &UIFont::pointSize);
    b.method("fontWithSize:", &UIFont::fontWithSize);
}

Ref<UIFont> UIFont::fontWithNameSize(std::string const& name, CGFloat size)
{
    // Written as !(size > 0) so that NaN is turned away along with zero and negative sizes.
    if (name.empty() || !(size > 0))
        return nullptr;
    return objc::make<UIFont>(name, size);
}

Ref<UIFont> UIFont::systemFontOfSize(CGFloat size) { return fontWithNameSize(systemName, size); }

Ref<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) { return fontWithNameSize(boldSystemName, size); }

std::string UIFont::familyName() const
{
    if (isSystemFont())
        return systemName;
    // The family is the name up to its last dash, so "Helvetica-Bold" gives "Helvetica"; a name
    // with no dash is its own family.
    auto dash = m_name.rfind('-');
    return dash == std::string::npos ? m_name : m_name.substr(0, dash);
}

// Any name ending in "Bold" counts, dash or not, so "ArialBold" is bold too.
bool UIFont::isBold() const { return endsWith(m_name, "Bold"); }

bool UIFont::isSystemFont() const { return m_name == systemName || m_name == boldSystemName; }

Ref<UIFont> UIFont::fontWithSize(CGFloat size) const { return fontWithNameSize(m_name, size); }

std::string UIFont::drawingDescription() const
{
    char size[32];
    // %g drops trailing zeros: 17 gives "17px" and 16.5 gives "16.5px".
    std::snprintf(size, sizeof size, "%gpx", m_size);
    std::string family = isSystemFont() ? "Sans" : familyName();
    // A bold system font of 17 gives "Sans Bold 17px"; "Helvetica-Bold" at 12 gives "Helvetica
    // Bold 12px".
    return family + (isBold() ? " Bold " : " ") + size;
}

std::string UIFont::description() const
{
    char size[32];
    std::snprintf(size, sizeof size, "%g", m_size);
    return "UIFont " + m_name + " " + size;
}

bool UIFont::isEqual(NSObject const* other) const
{
    auto const* font = dynamic_cast<UIFont const*>(other);
    // A non-font gives a null cast and so false; sizes must match exactly, with no tolerance.
    return font && font->m_name == m_name && font->m_size == m_size;
}

}
