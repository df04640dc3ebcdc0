#pragma once

// The layout of one page element: where it sits in its parent and how big it is. Its box comes
// from the element's styles "left", "top", "width" and "height" (a number of points, "<n>px",
// or "<n>%" of the parent's size); a width or height the styles leave open is the size the
// component asked for (qn_setDefaultWidthPixel:defaultHeightPixel:), else the parent's.
//
// Values are kept in single precision. Setting a value equal to the kept one changes nothing;
// a different one tells the change handler, through which the page instance lays the page out
// again on a later main-loop turn. Main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

#include <functional>

namespace runtime {

class LayoutNode {
public:
    struct Length {
        enum class Unit { automatic, points, percent };
        Unit unit { Unit::automatic };
        float value { 0 };
        friend bool operator==(Length const&, Length const&) = default;
    };

    // Reads the box entries of a style dictionary (all of them, or the changed ones); an entry
    // that is not a readable length leaves that side open.
    void applyStyles(foundation::Value::Dictionary const& styles);

    void setStyleLeft(float points) { set(m_left, { Length::Unit::points, points }); }
    void setStyleTop(float points) { set(m_top, { Length::Unit::points, points }); }
    void setStyleWidth(float points) { set(m_width, { Length::Unit::points, points }); }
    void setStyleHeight(float points) { set(m_height, { Length::Unit::points, points }); }
    Length styleWidth() const { return m_width; }
    Length styleHeight() const { return m_height; }
    void setDefaultSize(float width, float height);

    // The element's frame in a parent of that size.
    CGRect frameIn(CGSize parent) const;

    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void set(Length& side, Length value);

    Length m_left;
    Length m_top;
    Length m_width;
    Length m_height;
    float m_defaultWidth { -1 };
    float m_defaultHeight { -1 };
    std::function<void()> m_changed;
};

}
