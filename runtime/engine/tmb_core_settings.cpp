/*
 * Holds the engine's status bar, full-screen, orientation, debug and push settings, read once from
 * a settings value by create and exposed to dynamic send as properties and selectors. Orientation
 * answers combine a configured mask with a temporary one: supportsOrientation checks the combined
 * mask, while configSupportOrientation checks only the configured one.
 */
#include "runtime/engine/tmb_core_settings.h"

#include "platform/foundation/coercion.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBCoreSettings)

void TMBCoreSettings::defineMethods(objc::ClassBuilder<TMBCoreSettings>& b)
{
    b.property("statusBarStyle", &TMBCoreSettings::statusBarStyle, &TMBCoreSettings::setStatusBarStyle);
    b.property("fullScreen", &TMBCoreSettings::fullScreen, &TMBCoreSettings::setFullScreen);
    b.property("supportedInterfaceOrientations", &TMBCoreSettings::supportedInterfaceOrientations);
    b.method("supportsOrientation:", &TMBCoreSettings::supportsOrientation);
    b.method("setTempOrientation:", &TMBCoreSettings::setTempOrientation);
    b.method("configSupportOrientation:", &TMBCoreSettings::configSupportOrientation);
    b.method("setSupportOrientations:", &TMBCoreSettings::setSupportOrientations);
    b.property("syncDebug", &TMBCoreSettings::syncDebug, &TMBCoreSettings::setSyncDebug);
    b.property("isDelayRegisterPush", &TMBCoreSettings::isDelayRegisterPush);
}

Ref<TMBCoreSettings> TMBCoreSettings::create(foundation::Value const& settings)
{
    auto made = objc::make<TMBCoreSettings>();
    // The member's initial value is passed as the fallback, so a key that does not coerce keeps
    // that default.
    made->m_statusBarStyle = foundation::intValue(settings["statusBarStyle"], made->m_statusBarStyle);
    made->m_fullScreen = foundation::boolValue(settings["fullScreen"], made->m_fullScreen);
    made->m_orientations = static_cast<unsigned long>(
        foundation::intValue(settings["orientations"], static_cast<std::int64_t>(made->m_orientations)));
    made->m_syncDebug = foundation::boolValue(settings["syncDebug"], made->m_syncDebug);
    made->m_delayRegisterPush = foundation::boolValue(settings["delayRegisterPush"], made->m_delayRegisterPush);
    // Only a string replaces the short-link service; any other kind leaves it unchanged.
    if (settings["shortLinkService"].isString())
        made->m_shortLinkService = settings["shortLinkService"].asString();
    return made;
}

unsigned long TMBCoreSettings::supportedInterfaceOrientations() const
{
    // The temporary mask narrows the configured one: configured 26 and temporary 8 give 8, while
    // configured 2 and temporary 24 share no bit, so 2 is answered.
    unsigned long const allowed = m_tempOrientations & m_orientations;
    return allowed ? allowed : m_orientations;
}

bool TMBCoreSettings::supportsOrientation(long orientation) const
{
    return uikit::maskAllows(supportedInterfaceOrientations(), orientation);
}

// Ignores the temporary mask and asks only what the configured orientations allow.
bool TMBCoreSettings::configSupportOrientation(long orientation) const
{
    return uikit::maskAllows(m_orientations, orientation);
}
