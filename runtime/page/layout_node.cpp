/*
 * Turns an element's box styles into lengths and resolves them against a parent's size.
 * applyStyles and the setters store lengths through set, which calls the change handler only on a
 * real change. frameIn resolves points as given, percentages against the parent, and open sides to
 * a default. The default size starts at -1, meaning none.
 */
#include "runtime/page/layout_node.h"

#include "runtime/arguments/measurement.h"

#include <string>

namespace runtime {

namespace {

using Length = LayoutNode::Length;

Length lengthOf(foundation::Value const& value)
{
    auto points = JT_Parse_GetMeasurement(value, 100);
    if (!points)
        return {};
    // A share read against 100 is the percentage itself.
    bool const share = value.isString() && value.asString().find('%') != std::string::npos;
    return { share ? Length::Unit::percent : Length::Unit::points, static_cast<float>(*points) };
}

// Points are taken as stored and percent scales the parent: 50 percent of a 320-point parent gives
// 160. An open length answers `otherwise`.
double resolved(Length const& length, double parent, double otherwise)
{
    switch (length.unit) {
    case Length::Unit::points:
        return length.value;
    case Length::Unit::percent:
        return parent * length.value / 100;
    case Length::Unit::automatic:
        break;
    }
    return otherwise;
}

}

void LayoutNode::applyStyles(foundation::Value::Dictionary const& styles)
{
    struct Side {
        char const* key;
        Length LayoutNode::*length;
    };
    for (auto const& side : { Side { "left", &LayoutNode::m_left }, Side { "top", &LayoutNode::m_top },
             Side { "width", &LayoutNode::m_width }, Side { "height", &LayoutNode::m_height } }) {
        if (auto const* value = styles.find(side.key))
            set(this->*side.length, lengthOf(*value));
    }
}

void LayoutNode::setDefaultSize(float width, float height)
{
    if (width == m_defaultWidth && height == m_defaultHeight)
        return;
    m_defaultWidth = width;
    m_defaultHeight = height;
    if (m_changed)
        m_changed();
}

void LayoutNode::set(Length& side, Length value)
{
    if (side == value)
        return;
    side = value;
    if (m_changed)
        m_changed();
}

CGRect LayoutNode::frameIn(CGSize parent) const
{
    // An open width with no default size (still negative) takes the parent's width; an open left
    // or top falls back to 0.
    double const width = resolved(m_width, parent.width, m_defaultWidth >= 0 ? m_defaultWidth : parent.width);
    double const height = resolved(m_height, parent.height, m_defaultHeight >= 0 ? m_defaultHeight : parent.height);
    return { { resolved(m_left, parent.width, 0), resolved(m_top, parent.height, 0) }, { width, height } };
}

}
