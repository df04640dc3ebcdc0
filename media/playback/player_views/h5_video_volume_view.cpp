/*
 * Implements the shared volume panel on top of the common level panel helpers. init builds the
 * panel, creates the cells and embeds a hidden system volume view whose slider it keeps. The panel
 * then observes its own "volume" key. setVolume stores the value and signals that key, so
 * volumeChanged pushes the value to the slider, shows the panel and relights the cells.
 */
#include "media/playback/player_views/h5_video_volume_view.h"

#include "media/playback/player_views/level_panel.h"
#include "platform/objc/class_builder.h"

#include <cmath>

using namespace uikit;

OBJC_DEFINE_CLASS(H5VideoVolumeView)

void H5VideoVolumeView::defineMethods(objc::ClassBuilder<H5VideoVolumeView>& b)
{
    b.classMethod("sharedView", &H5VideoVolumeView::sharedView);
    b.method("init", &H5VideoVolumeView::init);
    b.property("volume", &H5VideoVolumeView::volume, &H5VideoVolumeView::setVolume);
    b.method("updateLongView:", &H5VideoVolumeView::updateLongView);
    b.method("createTips", &H5VideoVolumeView::createTips);
    b.property("backImage", &H5VideoVolumeView::backImage);
    b.property("title", &H5VideoVolumeView::title);
    b.property("longView", &H5VideoVolumeView::longView);
    b.property("volumeView", &H5VideoVolumeView::volumeView);
    b.property("volumeViewSlider", &H5VideoVolumeView::volumeViewSlider);
}

// The function-local static is initialised once, even when first calls race; leakRef keeps the
// panel from ever being released.
Ref<H5VideoVolumeView> H5VideoVolumeView::sharedView()
{
    // Kept for the rest of the process.
    static H5VideoVolumeView* const shared = objc::make<H5VideoVolumeView>()->init().leakRef();
    return Ref<H5VideoVolumeView>(shared);
}

Ref<H5VideoVolumeView> H5VideoVolumeView::init()
{
    auto parts = media::level_panel::build(*this, kImage, kTitleKey);
    m_backImage = parts.backImage;
    m_title = parts.title;
    m_longView = parts.longView;
    // The cells need the bar built above; the starting volume 0 gives a count of 0, so all cells
    // begin hidden.
    createTips();
    updateLongView(m_volume);

    // A zero-sized, hidden system volume view lives in the panel only so its slider can be driven.
    m_volumeView = objc::make<mediaplayer::MPVolumeView>(CGRect {});
    m_volumeView->setHidden(true);
    addSubview(m_volumeView);
    for (auto const& subview : m_volumeView->subviews()) {
        // The slider is found by class name, and the first match is kept; without a match the
        // slider stays null and only the panel updates.
        if (subview->className() == kSliderClassName) {
            m_volumeViewSlider = Ref<UISlider>(dynamic_cast<UISlider*>(subview.get()));
            break;
        }
    }

    // The callback holds this without a reference, and no code removes the observation.
    addObserver(this, "volume", [this](std::string_view) { volumeChanged(); });
    setAlpha(0);
    return Ref<H5VideoVolumeView>(this);
}

void H5VideoVolumeView::setVolume(double volume)
{
    // NaN is rejected before storing, so it never reaches the slider or the observers.
    if (std::isnan(volume))
        return;
    m_volume = volume;
    // The change is signalled on every set, even of an unchanged value, so each set shows the
    // panel.
    didChangeValueForKey("volume");
}

void H5VideoVolumeView::updateLongView(double level)
{
    // A level that is no number lights nothing new (and would overflow the cell count).
    if (!std::isfinite(level))
        return;
    // The count is trunc(kCellCount x level): level 0 lights no cell and level 1 lights them all.
    media::level_panel::showCells(m_tipArray, long(std::trunc(media::level_panel::kCellCount * level)));
}

void H5VideoVolumeView::createTips() { m_tipArray = media::level_panel::createCells(*m_longView); }

void H5VideoVolumeView::appear() { media::level_panel::appear(*this); }

void H5VideoVolumeView::fadeOut() { media::level_panel::fadeOut(*this); }

void H5VideoVolumeView::layoutSubviews()
{
    if (m_backImage)
        media::level_panel::centreIcon(*m_backImage);
}

void H5VideoVolumeView::volumeChanged()
{
    // The slider is set first, which is how the volume reaches the system.
    if (m_volumeViewSlider)
        m_volumeViewSlider->setValue(static_cast<float>(m_volume));
    appear();
    updateLongView(m_volume);
}
