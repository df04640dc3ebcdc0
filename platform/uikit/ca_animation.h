#pragma once

// Animations of a layer (CALayer's addAnimation:forKey:). CAAnimation times one: its duration
// (0: the current CATransaction's animation duration when it is added), whether each cycle
// plays back in reverse after playing forward (autoreverses), how many cycles play (repeatCount:
// 0 plays one, fractions play part of the last, HUGE_VAL plays on until removed), and its
// curve. Its delegate, held weakly, hears "animationDidStart:" on the turn after the animation
// is added and "animationDidStop:finished:" on the turn after it ends: finished when it played
// out, not when it was removed first. An animation is removed from its layer once played out.
// As an action (CAAction) it adds itself to the layer under the key it is run for.
//
// CABasicAnimation moves one number of the layer (ca_layer_key_paths.h) from fromValue to
// toValue, each an NSNumber; a missing one is the layer's model value.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ca_layer_state.h"

#include <string>

namespace foundation {
class NSDictionary;
class NSNumber;
}

namespace uikit {

class CALayer;

// The pacing of one cycle: progress through time to progress through the change.
enum class MediaTiming { linear, easeIn, easeOut, easeInEaseOut };

class CAAnimation : public NSObject {
    OBJC_CLASS(CAAnimation, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CAAnimation>&);
    static Ref<CAAnimation> animation();

    NSTimeInterval duration() const { return m_duration; }
    void setDuration(NSTimeInterval duration) { m_duration = duration; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count; }
    MediaTiming timing() const { return m_timing; }
    void setTiming(MediaTiming timing) { m_timing = timing; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = Weak<NSObject>(delegate.get()); }

    // How long it plays in all with cycles of this duration; infinite when it repeats forever.
    double activeTime(double duration) const;
    // Where in its change it stands after elapsed seconds of cycles of duration, from 0 to 1.
    double progressAt(double elapsed, double duration) const;
    // Writes the animated value at progress into the presentation, reading the model.
    virtual void apply(LayerState& presentation, LayerState const& model, double progress) const;

    // "runActionForKey:object:arguments:": added to the layer (object) under the key.
    void runActionForKey(std::string key, Ref<NSObject> object, Ref<foundation::NSDictionary> arguments);

private:
    NSTimeInterval m_duration { 0 };
    bool m_autoreverses { false };
    float m_repeatCount { 0 };
    MediaTiming m_timing { MediaTiming::linear };
    Weak<NSObject> m_delegate;
};

class CABasicAnimation : public CAAnimation {
    OBJC_CLASS(CABasicAnimation, CAAnimation)
public:
    static void defineMethods(objc::ClassBuilder<CABasicAnimation>&);
    static Ref<CABasicAnimation> animationWithKeyPath(std::string keyPath);

    std::string const& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    Ref<NSObject> fromValue() const { return m_fromValue; }
    void setFromValue(Ref<NSObject> value) { m_fromValue = std::move(value); }
    Ref<NSObject> toValue() const { return m_toValue; }
    void setToValue(Ref<NSObject> value) { m_toValue = std::move(value); }

    void apply(LayerState& presentation, LayerState const& model, double progress) const override;

private:
    std::string m_keyPath;
    Ref<NSObject> m_fromValue;
    Ref<NSObject> m_toValue;
};

}
