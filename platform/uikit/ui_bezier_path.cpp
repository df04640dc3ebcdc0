/*
 * Builds paths as an ordered list of move, line, arc and close elements, appended in the order the
 * calls are made. The class methods are shortcuts that start an empty path and append elements.
 * bounds walks the elements, widening a box with each point, and for arcs adds the end points plus
 * each quarter-circle extreme the sweep crosses.
 */
#include "platform/uikit/ui_bezier_path.h"

#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace uikit {

OBJC_DEFINE_CLASS(UIBezierPath)

void UIBezierPath::defineMethods(objc::ClassBuilder<UIBezierPath>& b)
{
    b.classMethod("bezierPath", &UIBezierPath::bezierPath);
    b.classMethod("bezierPathWithArcCenter:radius:startAngle:endAngle:clockwise:", &UIBezierPath::bezierPathWithArcCenter);
    b.classMethod("bezierPathWithRect:", &UIBezierPath::bezierPathWithRect);
    b.method("moveToPoint:", &UIBezierPath::moveToPoint);
    b.method("addLineToPoint:", &UIBezierPath::addLineToPoint);
    b.method("addArcWithCenter:radius:startAngle:endAngle:clockwise:", &UIBezierPath::addArcWithCenter);
    b.method("closePath", &UIBezierPath::closePath);
    b.method("isEmpty", &UIBezierPath::isEmpty);
    b.method("bounds", &UIBezierPath::bounds);
}

Ref<UIBezierPath> UIBezierPath::bezierPath() { return objc::make<UIBezierPath>(); }

Ref<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
    bool clockwise)
{
    auto path = bezierPath();
    path->addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithRect(CGRect rect)
{
    auto path = bezierPath();
    // Corners go origin, top-right, bottom-right, bottom-left, then close, which is clockwise in
    // y-down coordinates.
    path->moveToPoint(rect.origin);
    path->addLineToPoint({ rect.origin.x + rect.size.width, rect.origin.y });
    path->addLineToPoint({ rect.origin.x + rect.size.width, rect.origin.y + rect.size.height });
    path->addLineToPoint({ rect.origin.x, rect.origin.y + rect.size.height });
    path->closePath();
    return path;
}

void UIBezierPath::moveToPoint(CGPoint point) { m_elements.push_back({ Element::Kind::move, point }); }

void UIBezierPath::addLineToPoint(CGPoint point) { m_elements.push_back({ Element::Kind::line, point }); }

void UIBezierPath::addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    // An arc keeps its centre in `point`. Its end points are computed only when needed, as in
    // bounds.
    m_elements.push_back({ Element::Kind::arc, center, radius, startAngle, endAngle, clockwise });
}

void UIBezierPath::closePath() { m_elements.push_back({ Element::Kind::close }); }

CGRect UIBezierPath::bounds() const
{
    // `any` marks that the box has its first point, so the box starts at that point instead of at
    // the origin.
    bool any = false;
    CGFloat minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto take = [&](CGPoint p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    for (auto const& e : m_elements) {
        switch (e.kind) {
        case Element::Kind::move:
        case Element::Kind::line:
            // Move points count too, so a move that no line follows still widens the box.
            take(e.point);
            break;
        case Element::Kind::arc: {
            // Point on the circle at an angle: centre plus radius times cosine and sine.
            auto at = [&](CGFloat angle) { return CGPoint { e.point.x + e.radius * std::cos(angle), e.point.y + e.radius * std::sin(angle) }; };
            take(at(e.startAngle));
            take(at(e.endAngle));
            // The quarter points the sweep passes.
            CGFloat from = e.clockwise ? e.startAngle : e.endAngle;
            CGFloat to = e.clockwise ? e.endAngle : e.startAngle;
            // A sweep of a full turn or more covers the whole circle, so the box is the centre
            // plus or minus the radius.
            if (to - from >= 2 * std::numbers::pi) {
                take({ e.point.x - e.radius, e.point.y - e.radius });
                take({ e.point.x + e.radius, e.point.y + e.radius });
                break;
            }
            // Wraps the end forward until it is not behind the start. For example,
            // counter-clockwise from 0 to pi/2 gives from = pi/2 and to = 0, which becomes 2pi.
            while (to < from)
                to += 2 * std::numbers::pi;
            CGFloat const quarter = std::numbers::pi / 2;
            // Steps through the multiples of pi/2 from `from` to `to`. Clockwise 0 to pi takes 0,
            // pi/2 and pi; the pi/2 point is the lowest point on screen. In the wrapped example,
            // pi/2, pi, 3pi/2 and 2pi are taken.
            for (CGFloat q = std::ceil(from / quarter) * quarter; q <= to; q += quarter)
                take(at(q));
            break;
        }
        case Element::Kind::close:
            // A close adds no new point; it returns to a point already taken.
            break;
        }
    }
    // An empty path, or one holding only close elements, gives the zero rectangle.
    return any ? CGRect { { minX, minY }, { maxX - minX, maxY - minY } } : CGRect {};
}

}
