/*
 * Implements the shared brightness panel on top of the common level panel helpers. init builds the
 * icon, title and bar, creates the cells and shows the current brightness. It then observes the
 * main screen's brightness. Each change calls brightnessChanged, which makes the panel appear and
 * relights the cells.
 */
#include "media/playback/player_views/h5_video_brightness_view.h"

#include "media/playback/player_views/level_panel.h"
#include "platform/objc/class_builder.h"

#include <cmath>

using namespace uikit;

OBJC_DEFINE_CLASS(H5VideoBrightnessView)

void H5VideoBrightnessView::defineMethods(objc::ClassBuilder<H5VideoBrightnessView>& b)
{
    b.classMethod("sharedView", &H5VideoBrightnessView::sharedView);
    b.method("init", &H5VideoBrightnessView::init);
    b.method("updateLongView:", &H5VideoBrightnessView::updateLongView);
    b.method("createTips", &H5VideoBrightnessView::createTips);
    b.property("backImage", &H5VideoBrightnessView::backImage);
    b.property("title", &H5VideoBrightnessView::title);
    b.property("longView", &H5VideoBrightnessView::longView);
}

// The function-local static is initialised once, even when first calls race; leakRef keeps the
// panel from ever being released.
Ref<H5VideoBrightnessView> H5VideoBrightnessView::sharedView()
{
    // Kept for the rest of the process.
    static H5VideoBrightnessView* const shared = objc::make<H5VideoBrightnessView>()->init().leakRef();
    return Ref<H5VideoBrightnessView>(shared);
}

H5VideoBrightnessView::~H5VideoBrightnessView()
{
    // The observation is removed only if the screen it was added to is still alive.
    if (auto screen = m_observedScreen.lock())
        screen->removeObserver(this, "brightness");
}

Ref<H5VideoBrightnessView> H5VideoBrightnessView::init()
{
    // The parts must exist before createTips, which lays the cells inside the bar.
    auto parts = media::level_panel::build(*this, kImage, kTitleKey);
    m_backImage = parts.backImage;
    m_title = parts.title;
    m_longView = parts.longView;
    createTips();
    auto screen = UIScreen::mainScreen();
    updateLongView(screen->brightness());

    // The callback holds this without a reference, which is why the destructor removes the
    // observation.
    screen->addObserver(this, "brightness", [this](std::string_view) { brightnessChanged(); });
    m_observedScreen = Weak<UIScreen>(screen);
    // Starting transparent lets appear, which acts only at alpha 0, show the panel on the first
    // change.
    setAlpha(0);
    return Ref<H5VideoBrightnessView>(this);
}

void H5VideoBrightnessView::updateLongView(double level)
{
    // A level that is no number lights nothing new (and would overflow the cell count).
    if (!std::isfinite(level))
        return;
    // Brightness 0.5 gives 0.5 / kLevelStep = 7.5, so n = 7 and a count of 8 lights cells 0 to 7;
    // a count past the number of cells lights them all.
    long const n = long(std::trunc(level / kLevelStep));
    media::level_panel::showCells(m_tipArray, n + 1);
}

void H5VideoBrightnessView::createTips() { m_tipArray = media::level_panel::createCells(*m_longView); }

void H5VideoBrightnessView::appear() { media::level_panel::appear(*this); }

void H5VideoBrightnessView::fadeOut() { media::level_panel::fadeOut(*this); }

void H5VideoBrightnessView::layoutSubviews()
{
    if (m_backImage)
        media::level_panel::centreIcon(*m_backImage);
}

void H5VideoBrightnessView::brightnessChanged()
{
    // appear runs before the cells update, and it does nothing while the panel is already visible.
    appear();
    if (auto screen = m_observedScreen.lock())
        updateLongView(screen->brightness());
}
