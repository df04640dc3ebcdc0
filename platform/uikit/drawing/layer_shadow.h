#pragma once

// Internal: the shadow a layer casts, its rounded bounds moved by the shadow's offset and
// blurred by its radius, in the current cairo coordinates (the layer's bounds').

#include "platform/uikit/ca_layer_state.h"

#include <cairo.h>

namespace uikit::detail {

// Draws nothing for a shadow of no opacity.
void drawLayerShadow(cairo_t* cr, LayerState const& layer, UIColor const& plainColor);

}
