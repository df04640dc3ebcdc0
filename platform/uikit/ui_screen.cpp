/*
 * Keeps a lazily made main screen in a static slot; resetMainScreen empties it, so the next
 * mainScreen call makes a fresh one with default values.
 */
#include "platform/uikit/ui_screen.h"

#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

Ref<UIScreen>& mainScreenSlot()
{
    static Ref<UIScreen> screen;
    return screen;
}

}

OBJC_DEFINE_CLASS(UIScreen)

void UIScreen::defineMethods(objc::ClassBuilder<UIScreen>& b)
{
    b.classMethod("mainScreen", &UIScreen::mainScreen);
    b.method("bounds", &UIScreen::bounds);
    b.method("scale", &UIScreen::scale);
    b.property("brightness", &UIScreen::brightness, &UIScreen::setBrightness);
}

Ref<UIScreen> UIScreen::mainScreen()
{
    auto& screen = mainScreenSlot();
    if (!screen)
        screen = objc::make<UIScreen>();
    return screen;
}

void UIScreen::setBrightness(CGFloat brightness)
{
    // NaN is no brightness; clamping would pass it through.
    if (std::isnan(brightness))
        return;
    // Out-of-range values are clamped, e.g. 1.4 becomes 1, and the value is stored through
    // setObserved under the key "brightness".
    setObserved(m_brightness, std::clamp<CGFloat>(brightness, 0, 1), "brightness");
}

void UIScreen::resetMainScreen() { mainScreenSlot() = nullptr; }

}
