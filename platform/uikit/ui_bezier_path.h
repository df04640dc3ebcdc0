#pragma once

// A path of lines and circular arcs in a view's coordinates (y grows downwards, so a clockwise
// arc runs with growing angles, 0 at 3 o'clock), kept as its elements for the renderer to
// trace. A shape layer strokes and fills one (ca_shape_layer.h).
//
// Threading: the maker's alone while it grows; safe to share once handed over.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <vector>

namespace uikit {

class UIBezierPath : public NSObject {
    OBJC_CLASS(UIBezierPath, NSObject)
public:
    struct Element {
        enum class Kind { move, line, arc, close } kind;
        CGPoint point {};
        // Arcs.
        CGFloat radius { 0 };
        CGFloat startAngle { 0 };
        CGFloat endAngle { 0 };
        bool clockwise { true };
    };

    static void defineMethods(objc::ClassBuilder<UIBezierPath>&);
    static Ref<UIBezierPath> bezierPath();
    // "bezierPathWithArcCenter:radius:startAngle:endAngle:clockwise:": angles in radians.
    static Ref<UIBezierPath> bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
        bool clockwise);
    static Ref<UIBezierPath> bezierPathWithRect(CGRect rect);

    void moveToPoint(CGPoint point);
    void addLineToPoint(CGPoint point);
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath();

    std::vector<Element> const& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    // The smallest rectangle holding every point the path passes (an arc's extremes included).
    CGRect bounds() const;

private:
    std::vector<Element> m_elements;
};

}
