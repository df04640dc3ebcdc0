#pragma once

// The numbers of a layer that key paths name, for setValue:forKeyPath: and for animations:
// "opacity", "cornerRadius", "borderWidth", "shadowOpacity", "shadowRadius", "position.x",
// "position.y", and the parts of the transform, "transform.scale" (both axes; read as their
// mean), "transform.scale.x", "transform.scale.y", "transform.rotation" (radians; also
// "transform.rotation.z"), "transform.translation.x" and "transform.translation.y". Setting one
// part of the transform keeps the others.

#include "platform/uikit/ca_layer_state.h"

#include <optional>
#include <string_view>

namespace uikit {

// None for a key path that names no number of a layer.
std::optional<double> layerNumberAt(LayerState const& state, std::string_view keyPath);
// False, changing nothing, for such a key path.
bool setLayerNumber(LayerState& state, std::string_view keyPath, double value);

}
