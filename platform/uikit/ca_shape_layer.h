#pragma once

// A layer that draws a path (ui_bezier_path.h) in its own coordinates: filled in fillColor
// (black unless set; null fills nothing), then stroked lineWidth wide in strokeColor (null, the
// default, strokes nothing) with butt, round or square line caps. The path is drawn over the
// background and is not cut to the bounds; the shadow follows the path as it is filled and
// stroked, not the bounds.
//
// Threading: main thread only.

#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_bezier_path.h"
#include "platform/uikit/ui_color.h"

#include <string>

namespace uikit {

inline constexpr char kCALineCapButt[] = "butt";
inline constexpr char kCALineCapRound[] = "round";
inline constexpr char kCALineCapSquare[] = "square";

class CAShapeLayer : public CALayer {
    OBJC_CLASS(CAShapeLayer, CALayer)
public:
    static void defineMethods(objc::ClassBuilder<CAShapeLayer>&);
    static Ref<CAShapeLayer> layer();
    CAShapeLayer();

    Ref<UIBezierPath> path() const { return m_path; }
    void setPath(Ref<UIBezierPath> path) { m_path = std::move(path); }
    Ref<UIColor> fillColor() const { return m_fillColor; }
    void setFillColor(Ref<UIColor> color) { m_fillColor = std::move(color); }
    Ref<UIColor> strokeColor() const { return m_strokeColor; }
    void setStrokeColor(Ref<UIColor> color) { m_strokeColor = std::move(color); }
    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width);
    std::string const& lineCap() const { return m_lineCap; }
    // Another name keeps butt caps.
    void setLineCap(std::string cap);

private:
    Ref<UIBezierPath> m_path;
    Ref<UIColor> m_fillColor;
    Ref<UIColor> m_strokeColor;
    CGFloat m_lineWidth { 1 };
    std::string m_lineCap { kCALineCapButt };
};

}
