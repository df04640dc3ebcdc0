#pragma once

// Internal: the shadow a layer casts. It follows the alpha of what the layer draws (its
// background, contents, drawn content, sublayers and border), moved by the shadow's offset,
// blurred by its radius and painted in its colour at its opacity, under the layer. The renderer
// draws the layer into a group first and hands that group here.

#include "platform/uikit/ca_layer_state.h"

#include <cairo.h>

#include <functional>

namespace uikit::detail {

// Whether the layer casts a visible shadow in that colour.
bool castsShadow(LayerState const& layer, UIColor const& plainColor);

// content is the layer's drawing as cairo_pop_group gave it, over the current target; cr's
// matrix is the layer's bounds coordinates. Draws nothing for content without any alpha.
void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, cairo_pattern_t* content);

// The shadow of what `paint` covers (painting in any colour into the context it is given, in
// the layer's coordinates; what it covers lies within `extent`), moved and blurred as the
// layer's shadow is.
void drawShapeShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, CGRect extent,
    std::function<void(cairo_t*)> const& paint);

}
