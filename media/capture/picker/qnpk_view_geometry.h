#pragma once

// The picker's category on UIView: frame accessors under the picker's prefix, in the
// superview's coordinates, each setter changing only what it names ("qnpk_left" and
// "setQnpk_left:", top, right, bottom, width, height, centerX, centerY, origin, size), and the
// class method "showOscillatoryAnimationWithLayer:type:", the bounce of a selection mark.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/ref.h"
#include "platform/uikit/ui_types.h"

namespace uikit {
class CALayer;
class UIView;
}

namespace media {

// Right and bottom keep the size, moving the origin; centerX and centerY keep the other
// coordinate of the centre.
double qnpkLeft(uikit::UIView const& view);
void setQnpkLeft(uikit::UIView& view, double left);
double qnpkTop(uikit::UIView const& view);
void setQnpkTop(uikit::UIView& view, double top);
double qnpkRight(uikit::UIView const& view);
void setQnpkRight(uikit::UIView& view, double right);
double qnpkBottom(uikit::UIView const& view);
void setQnpkBottom(uikit::UIView& view, double bottom);
double qnpkWidth(uikit::UIView const& view);
void setQnpkWidth(uikit::UIView& view, double width);
double qnpkHeight(uikit::UIView const& view);
void setQnpkHeight(uikit::UIView& view, double height);
double qnpkCenterX(uikit::UIView const& view);
void setQnpkCenterX(uikit::UIView& view, double x);
double qnpkCenterY(uikit::UIView const& view);
void setQnpkCenterY(uikit::UIView& view, double y);
CGPoint qnpkOrigin(uikit::UIView const& view);
void setQnpkOrigin(uikit::UIView& view, CGPoint origin);
CGSize qnpkSize(uikit::UIView const& view);
void setQnpkSize(uikit::UIView& view, CGSize size);

// Three view animations one after another, each from the completion of the one before, each
// setting the layer's "transform.scale" with no delay, beginning from the current state on
// the ease-in-out curve: type 0 grows to 1.15 (0.15 s), settles to 0.92 (0.15 s) and returns to
// 1 (0.1 s); any other type shrinks to 0.5, grows to 1.15 and returns to 1 in the same times.
// A layer gone meanwhile ends it.
void showOscillatoryAnimationWithLayer(objc::Ref<uikit::CALayer> layer, foundation::NSUInteger type);

// Adds the category's methods to UIView; later calls add nothing.
void installQNPKViewGeometryCategory();

}
