// The player view's taps and pans: the bars, play and pause, seeking, brightness and volume.

#include "media/playback/video/video_play_view.h"

#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/foundation/coercion.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

using foundation::Value;
using namespace uikit;

// Turns a drag into a new value. The drag is taken as a share of the reference length, times
// maxValue, times 1.5; that amount is added to the old value and the result is clamped into
// [minValue, maxValue]. For example, old 10, delta 100 over a width of 300 and max 60 give 10 +
// 1.5 × (100 / 300 × 60) = 40.
float VideoPlayView::newValue(float oldValue, float deltaValue, float deltaReferenceValue, float minValue, float maxValue)
{
    // The clamp works in double so the sum is bounded before it is narrowed back to float. It is
    // only called after the bound check below.
    auto clamp = [&](double value) { return static_cast<float>(std::clamp(value, double(minValue), double(maxValue))); };
    // Bounds are checked before any clamp, because std::clamp needs min ≤ max. With unusable
    // bounds the old value comes back untouched.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || minValue > maxValue)
        return oldValue;
    // A non-finite old value restarts from minValue.
    double const old = std::isfinite(oldValue) ? oldValue : minValue;
    // Without a reference (a view of no size, say) the movement means nothing.
    if (!std::isfinite(deltaReferenceValue) || deltaReferenceValue == 0 || !std::isfinite(deltaValue))
        return clamp(old);
    double const changed = old + 1.5 * (double(deltaValue) / double(deltaReferenceValue) * double(maxValue));
    // A sum that overflows to infinity falls back to the old value, clamped.
    return std::isfinite(changed) ? clamp(changed) : clamp(old);
}

// Touches that land on the bottom bar's background are refused here so the bar's own controls get
// them. With no touch or no bar, the touch is accepted.
bool VideoPlayView::gestureRecognizerShouldReceiveTouch(Ref<UIGestureRecognizer>, Ref<UITouch> touch)
{
    if (!touch || !m_bottomBarBackView)
        return true;
    return !CGRectContainsPoint(m_bottomBarBackView->frame(), touch->locationInView(Ref<UIView>(this)));
}

// With recognizesWithScrollViewsOnly off, any other recognizer may run alongside this one. With it
// on, only a non-tap recognizer attached to a UIScrollView may.
bool VideoPlayView::gestureRecognizerShouldRecognizeSimultaneously(Ref<UIGestureRecognizer>,
    Ref<UIGestureRecognizer> other)
{
    if (!choices().recognizesWithScrollViewsOnly)
        return true;
    if (!other || dynamic_cast<UITapGestureRecognizer*>(other.get()))
        return false;
    auto watched = other->view();
    return watched && dynamic_cast<UIScrollView*>(watched.get());
}

// The bar counts as hidden once its top edge is at or below the view's bottom, that is, once it
// has been moved off the view. Rounding lets a top of 399.6 in a 400-high view count as hidden.
bool VideoPlayView::barIsHidden() const
{
    double const top = m_bottomBarBackView->frame().origin.y;
    double const height = bounds().size.height;
    if (choices().roundsBarPosition)
        return std::round(top) >= std::round(height);
    return top >= height;
}

void VideoPlayView::singleTap(Ref<UITapGestureRecognizer> recognizer)
{
    if (choices().reportsTaps)
        objc::sendIfResponds(m_delegate.lock().get(), wxh5video::kClick);
    // In full screen, the tap point and the main screen's size are reported before the bar is
    // toggled.
    if (m_isFullScreen) {
        CGPoint const point = recognizer->locationInView(Ref<UIView>(this));
        CGSize const screen = UIScreen::mainScreen()->bounds().size;
        tellDelegateDictionary(h5video::kClickFullScreen, Value::dictionary({ { "screenX", point.x }, { "screenY", point.y },
            { "screenWidth", screen.width }, { "screenHeight", screen.height } }));
    }
    if (barIsHidden())
        showBar();
    else
        hideBar();
}

// Toggles playback only when enablePlayGesture is set. With no player, play() runs and __play
// reports the missing player itself.
void VideoPlayView::doubleTap(Ref<UITapGestureRecognizer>)
{
    if (!options().enablePlayGesture)
        return;
    if (m_videoPlayer && m_videoPlayer->isPlaying())
        pause();
    else
        play();
}

void VideoPlayView::setBrightness(float value) { UIScreen::mainScreen()->setBrightness(value); }

// The player always gets the real volume. Volumes strictly between 0 and 0.1 count as low: the
// panel shows 0.1 for them under showsLowVolumeAsMinimum, and is otherwise left as it was. A
// visible mute button is on only at exactly 0.
void VideoPlayView::setVolumeFromGesture(float volume)
{
    if (!m_videoPlayer)
        return;
    m_videoPlayer->setPlaybackVolume(volume);
    bool const low = volume > 0 && volume < 0.1f;
    if (choices().showsLowVolumeAsMinimum)
        m_variant->volumePanel()->setVolume(low ? 0.1 : volume);
    else if (!low)
        m_variant->volumePanel()->setVolume(volume);
    if (m_showMuteButton && !m_showMuteButton->isHidden())
        m_showMuteButton->setOn(volume == 0);
}

// Ignored while the centre play button shows. Horizontal pans seek, but not in streams. Vertical
// pans act only in full screen: brightness on the left half and volume on the right, judged by
// where the press began.
void VideoPlayView::directionGesture(Ref<H5UIDirectionGestureRecognizer> recognizer)
{
    if (m_centerPlayButton && !m_centerPlayButton->isHidden())
        return;
    CGRect const area = bounds();
    bool const seeks = recognizer->isHorizontal() && options().isEnableProgressGesture && !m_isStreamVideo;
    bool const slidesVertically = recognizer->isVertical() && m_isFullScreen && options().vslideGestureInFullscreen;
    bool const leftHalf = recognizer->beginPressPoint().x < area.size.width / 2;
    CGPoint const delta = recognizer->delta();
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        // The current time is the starting point that each change step builds on.
        m_lastSlideProgress = m_videoPlayer ? static_cast<float>(m_videoPlayer->currentPlaybackTime()) : 0;
        break;
    case UIGestureRecognizerStateChanged:
        if (seeks) {
            // Stops the tick from moving the slider while the finger is seeking.
            m_lockAutoUpdateSlider = true;
            long const duration = durationSeconds();
            // Each step adds to the last position, not to the start. For example, width 375,
            // duration 120, last 30 and delta.x 25 give 30 + 1.5 × (25 / 375 × 120) = 42.
            float const position = newValue(m_lastSlideProgress, static_cast<float>(delta.x), static_cast<float>(area.size.width), 0, static_cast<float>(duration));
            m_slider->setValue(position);
            m_lastSlideProgress = position;
            // The float of the longest duration is past a long's range.
            long const seconds = foundation::saturatingInt(position);
            std::string const text = foramtStringByPosition(seconds) + "/" + foramtStringByPosition(duration);
            overlay()->initProgressViewWithText(text);
            overlay()->updateProgress(text);
            m_playTimeLabel->setText(foramtStringByPosition(seconds));
        } else if (slidesVertically) {
            float const reference = static_cast<float>(area.size.height);
            // The y delta is negated so an upward move raises the value. Brightness bottoms out at
            // 0.01, and volume is left alone while muted.
            if (leftHalf)
                setBrightness(newValue(static_cast<float>(UIScreen::mainScreen()->brightness()), static_cast<float>(-delta.y), reference, 0.01f, 1));
            else if (!options().isMuted && m_videoPlayer)
                setVolumeFromGesture(newValue(m_videoPlayer->playbackVolume(), static_cast<float>(-delta.y), reference, 0, 1));
        }
        break;
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled:
        // Ending or cancelling a seek closes the overlay's progress text and hands over to
        // manualSliderValueEnd.
        if (seeks) {
            if (m_videoPlayOverlayView)
                m_videoPlayOverlayView->hideProgressView();
            manualSliderValueEnd();
        } else if (slidesVertically && leftHalf) {
            setBrightness(newValue(static_cast<float>(UIScreen::mainScreen()->brightness()), static_cast<float>(-delta.y),
                static_cast<float>(area.size.height), 0.01f, 1));
        }
        // Cleared so the next Began starts from a fresh reading.
        m_lastSlideProgress = 0;
        break;
    default:
        break;
    }
}
