/*
 * Builds page-transition options from a script's JSON value and exposes type and duration as
 * Objective-C properties. optionsWithJSON starts from the defaults, matches the "type" text
 * without case, and sends the millisecond "duration" through setDuration, which converts nothing
 * but clamps below zero.
 */
#include "ui/nativeobj/tg_nv_animation_options.h"

#include "platform/foundation/ascii_text.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/call_arguments.h"

#include <algorithm>

namespace {

constexpr double kDefaultMilliseconds = 300;

}

OBJC_DEFINE_CLASS(TGNVAnimationOptions)

void TGNVAnimationOptions::defineMethods(objc::ClassBuilder<TGNVAnimationOptions>& b)
{
    b.property("type", &TGNVAnimationOptions::type, &TGNVAnimationOptions::setType);
    b.property("duration", &TGNVAnimationOptions::duration, &TGNVAnimationOptions::setDuration);
}

Ref<TGNVAnimationOptions> TGNVAnimationOptions::optionsWithJSON(foundation::Value const& json)
{
    auto options = objc::make<TGNVAnimationOptions>();
    // A value that is not a dictionary leaves the default type and 0.3 seconds.
    if (!json.isDictionary())
        return options;
    runtime::ScriptOptions const given(json);
    auto const type = given.text(g_tmb_string_type).value_or("");
    if (foundation::equalsIgnoringAsciiCase(type, g_tmb_string_pop_out))
        options->m_type = TGNVAnimationTypePopOut;
    else if (foundation::equalsIgnoringAsciiCase(type, g_tmb_string_slide_in_right))
        options->m_type = TGNVAnimationTypeSlideInRight;
    else if (foundation::equalsIgnoringAsciiCase(type, g_tmb_string_slide_out_right))
        options->m_type = TGNVAnimationTypeSlideOutRight;
    // Milliseconds become seconds: 450 gives 0.45, a missing duration gives 300 / 1000 = 0.3, and
    // -20 gives -0.02, which setDuration raises to 0.
    options->setDuration(given.number(g_tmb_string_duration, kDefaultMilliseconds) / 1000);
    return options;
}

void TGNVAnimationOptions::setDuration(double seconds) { m_duration = std::max(0.0, seconds); }
