#pragma once

// Internal: the shadow a layer casts. It follows the alpha of what the layer draws (its
// background, contents, drawn content, sublayers and border), moved by the shadow's offset,
// blurred by its radius and painted in its colour at its opacity, under the layer. The renderer
// draws the layer into a group first and hands that group here.

#include "platform/uikit/ca_layer_state.h"

#include <cairo.h>

namespace uikit::detail {

// Whether the layer casts a visible shadow in that colour.
bool castsShadow(LayerState const& layer, UIColor const& plainColor);

// content is the layer's drawing as cairo_pop_group gave it, over the current target; cr's
// matrix is the layer's bounds coordinates. Draws nothing for content without any alpha.
void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, cairo_pattern_t* content);

}
