/*
 * Registers CAShapeLayer's factory and properties with the runtime, and holds the two setters that
 * normalise their input.
 */
#include "platform/uikit/ca_shape_layer.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <cmath>

namespace uikit {

OBJC_DEFINE_CLASS(CAShapeLayer)

void CAShapeLayer::defineMethods(objc::ClassBuilder<CAShapeLayer>& b)
{
    b.classMethod("layer", &CAShapeLayer::layer);
    b.property("path", &CAShapeLayer::path, &CAShapeLayer::setPath);
    b.property("fillColor", &CAShapeLayer::fillColor, &CAShapeLayer::setFillColor);
    b.property("strokeColor", &CAShapeLayer::strokeColor, &CAShapeLayer::setStrokeColor);
    b.property("lineWidth", &CAShapeLayer::lineWidth, &CAShapeLayer::setLineWidth);
    b.property("lineCap", &CAShapeLayer::lineCap, &CAShapeLayer::setLineCap);
}

Ref<CAShapeLayer> CAShapeLayer::layer() { return objc::make<CAShapeLayer>(); }

CAShapeLayer::CAShapeLayer()
    : m_fillColor(UIColor::blackColor())
{
}

// NaN, infinities, zero and negative widths all become 0, so a stored width is never negative.
void CAShapeLayer::setLineWidth(CGFloat width) { m_lineWidth = std::isfinite(width) && width > 0 ? width : 0; }

void CAShapeLayer::setLineCap(std::string cap)
{
    // Compared by exact text, so "Round" or an empty name also stores butt.
    m_lineCap = cap == kCALineCapRound || cap == kCALineCapSquare ? std::move(cap) : std::string(kCALineCapButt);
}

}
