#pragma once

// Internal: the shadow a layer casts, its rounded bounds moved by the shadow's offset and
// blurred by its radius, in the current cairo coordinates (the layer's bounds').

#include "platform/uikit/ca_layer_state.h"

#include <cairo.h>

#include <functional>

namespace uikit::detail {

// Draws nothing for a shadow of no opacity.
void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor);

// The shadow of what `paint` covers (painting in any colour into the context it is given, in
// the layer's coordinates; what it covers lies within `extent`), moved and blurred as the
// layer's shadow is.
void drawShapeShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor, CGRect extent,
    std::function<void(cairo_t*)> const& paint);

}
