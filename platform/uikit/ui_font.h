#pragma once

// A font: a name and a size in points. System fonts draw with the machine's sans-serif
// family; a name ending in "-Bold" (or "Bold") draws bold. Immutable, safe to share.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <string>

namespace uikit {

class UIFont : public NSObject {
    OBJC_CLASS(UIFont, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIFont>&);
    // Null for an empty name or a size that is not positive.
    static Ref<UIFont> fontWithNameSize(std::string const& name, CGFloat size);
    static Ref<UIFont> systemFontOfSize(CGFloat size);
    static Ref<UIFont> boldSystemFontOfSize(CGFloat size);

    UIFont() = default;
    UIFont(std::string name, CGFloat size) : m_name(std::move(name)), m_size(size) { }

    std::string const& fontName() const { return m_name; }
    std::string familyName() const;
    CGFloat pointSize() const { return m_size; }
    bool isBold() const;
    bool isSystemFont() const;
    Ref<UIFont> fontWithSize(CGFloat size) const;
    // A Pango font description, e.g. "Sans Bold 17px".
    std::string drawingDescription() const;

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;

private:
    std::string m_name { "System" };
    CGFloat m_size { 17 };
};

}
