/*
 * Maps each key path name to a pair of functions that read and write one number of a LayerState,
 * so both public calls only look the name up in one table and call through it. Plain fields are
 * read and written directly. Transform key paths take the transform apart into scale, rotation and
 * translation, read or change the named parts, and build the transform again. An unknown name or a
 * non-finite value leaves the state untouched.
 */
#include "platform/uikit/ca_layer_key_paths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace uikit {

namespace {

// A transform taken apart as scale, then rotation, then translation; the platform's layers
// keep no skew that a key path could name.
struct TransformParts {
    double scaleX, scaleY, rotation, translationX, translationY;
};

// Each scale is a column's length and the rotation is the first column's angle: a 90° turn at
// scale 2 (a 0, b 2, c -2, d 0) gives scales 2 and 2 and rotation π/2.
TransformParts partsOf(CGAffineTransform const& t)
{
    return { std::hypot(t.a, t.b), std::hypot(t.c, t.d), std::atan2(t.b, t.a), t.tx, t.ty };
}

// Rebuilds scale, then rotation, then translation; partsOf of the result gives back positive
// scales and a rotation in (-π, π] unchanged.
CGAffineTransform transformOf(TransformParts const& p)
{
    double const c = std::cos(p.rotation), s = std::sin(p.rotation);
    return { p.scaleX * c, p.scaleX * s, -p.scaleY * s, p.scaleY * c, p.translationX, p.translationY };
}

// Averages the named parts, so "transform.scale" with scales 2 and 4 reads 3; with one part it is
// that part.
template<double TransformParts::*... Parts>
double meanOf(LayerState const& state)
{
    TransformParts const parts = partsOf(state.transform);
    return ((parts.*Parts) + ...) / sizeof...(Parts);
}

// Writes the value into every named part and rebuilds, so setting "transform.scale" to 2 sets both
// axes while rotation and translation come back from the decomposition.
template<double TransformParts::*... Parts>
void setParts(LayerState& state, double value)
{
    TransformParts parts = partsOf(state.transform);
    ((parts.*Parts = value), ...);
    state.transform = transformOf(parts);
}

template<CGFloat LayerState::*Field>
double field(LayerState const& state) { return state.*Field; }

template<CGFloat LayerState::*Field>
void setField(LayerState& state, double value) { state.*Field = value; }

struct KeyPath {
    std::string_view name;
    double (*get)(LayerState const&);
    void (*set)(LayerState&, double);
};

// Only opacity is clamped, to 0...1; the other entries store any finite value.
constexpr auto kKeyPaths = std::to_array<KeyPath>({
    { "opacity", [](LayerState const& s) -> double { return s.opacity; },
        [](LayerState& s, double v) { s.opacity = std::clamp(v, 0.0, 1.0); } },
    { "cornerRadius", field<&LayerState::cornerRadius>, setField<&LayerState::cornerRadius> },
    { "borderWidth", field<&LayerState::borderWidth>, setField<&LayerState::borderWidth> },
    { "shadowOpacity", field<&LayerState::shadowOpacity>, setField<&LayerState::shadowOpacity> },
    { "shadowRadius", field<&LayerState::shadowRadius>, setField<&LayerState::shadowRadius> },
    { "position.x", [](LayerState const& s) -> double { return s.position.x; }, [](LayerState& s, double v) { s.position.x = v; } },
    { "position.y", [](LayerState const& s) -> double { return s.position.y; }, [](LayerState& s, double v) { s.position.y = v; } },
    { "transform.scale", meanOf<&TransformParts::scaleX, &TransformParts::scaleY>,
        setParts<&TransformParts::scaleX, &TransformParts::scaleY> },
    { "transform.scale.x", meanOf<&TransformParts::scaleX>, setParts<&TransformParts::scaleX> },
    { "transform.scale.y", meanOf<&TransformParts::scaleY>, setParts<&TransformParts::scaleY> },
    { "transform.rotation", meanOf<&TransformParts::rotation>, setParts<&TransformParts::rotation> },
    { "transform.rotation.z", meanOf<&TransformParts::rotation>, setParts<&TransformParts::rotation> },
    { "transform.translation.x", meanOf<&TransformParts::translationX>, setParts<&TransformParts::translationX> },
    { "transform.translation.y", meanOf<&TransformParts::translationY>, setParts<&TransformParts::translationY> },
});

// Linear search by exact, case-sensitive name; null when nothing matches.
KeyPath const* find(std::string_view name)
{
    auto it = std::find_if(kKeyPaths.begin(), kKeyPaths.end(), [&](KeyPath const& k) { return k.name == name; });
    return it == kKeyPaths.end() ? nullptr : &*it;
}

}

std::optional<double> layerNumberAt(LayerState const& state, std::string_view keyPath)
{
    auto const* key = find(keyPath);
    if (!key)
        return std::nullopt;
    return key->get(state);
}

bool setLayerNumber(LayerState& state, std::string_view keyPath, double value)
{
    auto const* key = find(keyPath);
    // NaN and infinities are turned away before any write, so a failed call changes nothing.
    if (!key || !std::isfinite(value))
        return false;
    key->set(state, value);
    return true;
}

}
