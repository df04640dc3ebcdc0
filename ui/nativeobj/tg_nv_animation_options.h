#pragma once

// How a page transition between two drawn views runs: its type and its duration in seconds.
// From script options (optionsWithJSON:): "type" compared without case ("pop-out",
// "slide-in-right", "slide-out-right", anything else the default) and "duration" in
// milliseconds (300 by default). A duration below zero counts as zero.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstdint>

enum TGNVAnimationType : std::int32_t {
    TGNVAnimationTypeDefault = 0,
    TGNVAnimationTypePopOut = 1,
    TGNVAnimationTypeSlideInRight = 2,
    TGNVAnimationTypeSlideOutRight = 3,
};

class TGNVAnimationOptions : public NSObject {
    OBJC_CLASS(TGNVAnimationOptions, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGNVAnimationOptions>&);
    static Ref<TGNVAnimationOptions> optionsWithJSON(foundation::Value const& json);

    std::int32_t type() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    double duration() const { return m_duration; }
    void setDuration(double seconds);

private:
    std::int32_t m_type { TGNVAnimationTypeDefault };
    double m_duration { 0.3 };
};
