#pragma once

// Text with runs of attributes: each run a font and a foreground colour over a range of the
// text's bytes (UTF-8). A label shows it run by run (UILabel::setAttributedText); a run that
// names no font or colour falls back to the label's. Immutable once made, but for the mutable
// form's appending.
//
// Threading: safe to share once made; the mutable form is the maker's alone while it grows.

#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

#include <cstddef>
#include <string>
#include <vector>

namespace foundation {
class NSDictionary;
}

namespace uikit {

// A UIColor.
inline constexpr char NSForegroundColorAttributeName[] = "NSColor";

class NSAttributedString : public NSObject {
    OBJC_CLASS(NSAttributedString, NSObject)
public:
    struct Run {
        std::size_t start;
        std::size_t length;
        Ref<UIFont> font;
        Ref<UIColor> color;
    };

    static void defineMethods(objc::ClassBuilder<NSAttributedString>&);
    NSAttributedString() = default;
    // "initWithString:attributes:": one run over the whole text, read from the attributes'
    // font (NSFontAttributeName) and colour (NSForegroundColorAttributeName).
    NSAttributedString(std::string text, foundation::NSDictionary const* attributes);
    Ref<NSAttributedString> initWithStringAttributes(std::string text, Ref<foundation::NSDictionary> attributes);

    std::string const& string() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    // In order, covering the text without gaps.
    std::vector<Run> const& runs() const { return m_runs; }

    bool isEqual(NSObject const* other) const override;

protected:
    void assign(std::string text, foundation::NSDictionary const* attributes);

    std::string m_text;
    std::vector<Run> m_runs;
};

class NSMutableAttributedString : public NSAttributedString {
    OBJC_CLASS(NSMutableAttributedString, NSAttributedString)
public:
    static void defineMethods(objc::ClassBuilder<NSMutableAttributedString>&);
    NSMutableAttributedString() = default;
    NSMutableAttributedString(std::string text, foundation::NSDictionary const* attributes)
        : NSAttributedString(std::move(text), attributes)
    {
    }
    Ref<NSMutableAttributedString> initWithStringAttributes(std::string text, Ref<foundation::NSDictionary> attributes);

    void appendAttributedString(Ref<NSAttributedString> other);
};

}
