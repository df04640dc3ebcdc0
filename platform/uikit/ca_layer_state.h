#pragma once

// What a layer shows, as one set of values: the model a layer keeps and the presentation that
// its running animations make of it at a time of the main loop's clock (ca_layer.h).

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_image.h"

namespace uikit {

struct LayerState {
    CGRect bounds {};
    // The bounds' centre in the superlayer's coordinates.
    CGPoint position {};
    // About the position.
    CGAffineTransform transform {};
    bool hidden { false };
    CGFloat opacity { 1 };
    Ref<UIColor> backgroundColor;
    bool masksToBounds { false };
    CGFloat cornerRadius { 0 };
    CGFloat borderWidth { 0 };
    // Null stands for opaque black, for the border and the shadow alike.
    Ref<UIColor> borderColor;
    Ref<UIColor> shadowColor;
    CGFloat shadowOpacity { 0 };
    CGSize shadowOffset { 0, -3 };
    CGFloat shadowRadius { 3 };
    // Drawn over the background, stretched to the bounds.
    Ref<UIImage> contents;
};

}
