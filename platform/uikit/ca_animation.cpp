/*
 * Times animations and computes their values. progressAt maps elapsed time into one cycle, folds
 * the back half of an autoreversing cycle, and passes the result through the timing curve.
 * CABasicAnimation::apply interpolates one layer number between from and to at that progress.
 * CALayer uses activeTime to schedule an animation's end, and progressAt with apply to build its
 * presentation state. The defineMethods functions register the selectors and properties.
 */
#include "platform/uikit/ca_animation.h"

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ca_layer_key_paths.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

// The cubic Bézier curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2), read
// as y at x.
double bezierAt(double x, double x1, double y1, double x2, double y2)
{
    auto coordinate = [](double t, double p1, double p2) {
        double const u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x grows with t on these curves, so halving finds it.
    double low = 0, high = 1;
    // Each step halves the interval for t, so 40 steps leave it about 2^-40 wide.
    for (int step = 0; step < 40; ++step) {
        double const mid = (low + high) / 2;
        (coordinate(mid, x1, x2) < x ? low : high) = mid;
    }
    // The curve's y is taken at the t that was found.
    return coordinate((low + high) / 2, y1, y2);
}

double paced(MediaTiming timing, double x)
{
    switch (timing) {
    case MediaTiming::linear:
        return x;
    case MediaTiming::easeIn:
        return bezierAt(x, 0.42, 0, 1, 1);
    case MediaTiming::easeOut:
        return bezierAt(x, 0, 0, 0.58, 1);
    case MediaTiming::easeInEaseOut:
        return bezierAt(x, 0.42, 0, 0.58, 1);
    }
    // Reached only for a value outside the enumerators; it falls back to linear.
    return x;
}

std::optional<double> numberIn(Ref<NSObject> const& value)
{
    auto number = objc::ref_cast<foundation::NSNumber>(value);
    return number ? std::optional(number->doubleValue()) : std::nullopt;
}

}

OBJC_DEFINE_CLASS(CAAnimation)
OBJC_DEFINE_CLASS(CABasicAnimation)

void CAAnimation::defineMethods(objc::ClassBuilder<CAAnimation>& b)
{
    b.classMethod("animation", &CAAnimation::animation);
    b.property("duration", &CAAnimation::duration, &CAAnimation::setDuration);
    b.property("autoreverses", &CAAnimation::autoreverses, &CAAnimation::setAutoreverses);
    b.property("repeatCount", &CAAnimation::repeatCount, &CAAnimation::setRepeatCount);
    b.property("delegate", &CAAnimation::delegate, &CAAnimation::setDelegate);
    b.method("runActionForKey:object:arguments:", &CAAnimation::runActionForKey);
}

void CABasicAnimation::defineMethods(objc::ClassBuilder<CABasicAnimation>& b)
{
    b.classMethod("animationWithKeyPath:", &CABasicAnimation::animationWithKeyPath);
    b.property("keyPath", &CABasicAnimation::keyPath, &CABasicAnimation::setKeyPath);
    b.property("fromValue", &CABasicAnimation::fromValue, &CABasicAnimation::setFromValue);
    b.property("toValue", &CABasicAnimation::toValue, &CABasicAnimation::setToValue);
}

Ref<CAAnimation> CAAnimation::animation() { return objc::make<CAAnimation>(); }

double CAAnimation::activeTime(double duration) const
{
    double const cycle = duration * (m_autoreverses ? 2 : 1);
    // Checked before multiplying, so an infinite repeat count never ends on its own.
    if (std::isinf(m_repeatCount))
        return INFINITY;
    // A repeat count of 0 or less plays one cycle. For example, duration 1 with autoreverses and
    // repeatCount 1.5 gives a cycle of 2 and an active time of 3.
    return cycle * (m_repeatCount > 0 ? m_repeatCount : 1);
}

double CAAnimation::progressAt(double elapsed, double duration) const
{
    // A zero, negative or NaN duration counts as already at the end.
    if (!(duration > 0))
        return 1;
    // Times before the start read as the start and times after the end read as the end. A begin
    // time still in the future therefore shows progress 0.
    elapsed = std::clamp(elapsed, 0.0, activeTime(duration));
    double const cycle = duration * (m_autoreverses ? 2 : 1);
    double within = std::fmod(elapsed, cycle);
    // The end of the last cycle is where that cycle ends, not where the next would start.
    if (within == 0 && elapsed > 0)
        within = cycle;
    double const forward = std::min(within, duration) / duration;
    // The second half of an autoreversing cycle runs backward. With duration 1 and elapsed 1.5,
    // within is 1.5 and x = 2 - 1.5 = 0.5. At elapsed 2, within becomes 2 and x = 0, which is back
    // at the start.
    double const x = within <= duration ? forward : 2 - within / duration;
    return paced(m_timing, x);
}

void CAAnimation::apply(LayerState&, LayerState const&, double) const { }

void CAAnimation::runActionForKey(std::string key, Ref<NSObject> object, Ref<foundation::NSDictionary>)
{
    // Any object other than a layer is ignored.
    if (auto layer = objc::ref_cast<CALayer>(object))
        layer->addAnimationForKey(Ref<CAAnimation>(this), std::move(key));
}

Ref<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath)
{
    auto animation = objc::make<CABasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

void CABasicAnimation::apply(LayerState& presentation, LayerState const& model, double progress) const
{
    auto const modelValue = layerNumberAt(model, m_keyPath);
    // An unknown key path leaves the presentation untouched.
    if (!modelValue)
        return;
    // A missing or non-number from or to value falls back to the model's value.
    double const from = numberIn(m_fromValue).value_or(*modelValue);
    double const to = numberIn(m_toValue).value_or(*modelValue);
    setLayerNumber(presentation, m_keyPath, from + (to - from) * progress);
}

}
