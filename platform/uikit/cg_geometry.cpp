/*
 * Builds and applies CGAffineTransforms in the form x' = a·x + c·y + tx, y' = b·x + d·y + ty, and
 * does rectangle arithmetic on origin and size.
 */
#include "platform/uikit/cg_geometry.h"

#include <algorithm>
#include <cmath>

namespace uikit {

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return { 1, 0, 0, 1, tx, ty }; }

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return { sx, 0, 0, sy, 0, 0 }; }

CGAffineTransform CGAffineTransformMakeRotation(CGFloat radians)
{
    CGFloat const c = std::cos(radians);
    CGFloat const s = std::sin(radians);
    return { c, s, -s, c, 0, 0 };
}

// Applies t1 first, then t2: translating by (10, 0) then scaling by 2 gives tx 20.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2)
{
    return {
        t1.a * t2.a + t1.b * t2.c,
        t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,
        t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx,
        t1.tx * t2.b + t1.ty * t2.d + t2.ty,
    };
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t)
{
    CGFloat const det = t.a * t.d - t.b * t.c;
    // A transform with zero determinant has no inverse and is returned as given.
    if (det == 0)
        return t;
    return {
        t.d / det,
        -t.b / det,
        -t.c / det,
        t.a / det,
        (t.c * t.ty - t.d * t.tx) / det,
        (t.b * t.tx - t.a * t.ty) / det,
    };
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) { return t == CGAffineTransformIdentity; }

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t)
{
    return { t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty };
}

CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t)
{
    // Maps all four corners and takes their bounding box: a 90° rotation turns (0, 0, 2, 1) into
    // corners spanning x -1...0 and y 0...2, the rect (-1, 0, 1, 2).
    CGPoint const corners[] = {
        CGPointApplyAffineTransform(r.origin, t),
        CGPointApplyAffineTransform({ CGRectGetMaxX(r), r.origin.y }, t),
        CGPointApplyAffineTransform({ r.origin.x, CGRectGetMaxY(r) }, t),
        CGPointApplyAffineTransform({ CGRectGetMaxX(r), CGRectGetMaxY(r) }, t),
    };
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (auto const& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return { { minX, minY }, { maxX - minX, maxY - minY } };
}

bool CGRectContainsPoint(CGRect r, CGPoint p)
{
    // Half-open: points on the max edges are outside, so two adjacent rects never both contain the
    // same point.
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

bool CGRectIsEmpty(CGRect r) { return r.size.width <= 0 || r.size.height <= 0; }

CGRect CGRectIntersection(CGRect a, CGRect b)
{
    CGFloat const x = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat const y = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat const maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat const maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Disjoint or merely touching rects give the zero rect.
    if (maxX <= x || maxY <= y)
        return {};
    return { { x, y }, { maxX - x, maxY - y } };
}

CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy)
{
    // Negative insets grow the rect; insetting by more than half the size leaves a negative size,
    // which CGRectIsEmpty reports as empty.
    return { { r.origin.x + dx, r.origin.y + dy }, { r.size.width - 2 * dx, r.size.height - 2 * dy } };
}

}
