// The player view's bars, buttons and slider, and options changed on a live view.

#include "media/playback/video/h5_video_play_view.h"

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/player_views/h5_video_image.h"
#include "media/playback/player_views/h5_video_image_view_loading.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/coercion.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_font.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <algorithm>
#include <cmath>

using foundation::Value;
using namespace uikit;

namespace {

// The gap in points between bar elements and from the row's left end; it is also subtracted from
// the side safe-area insets.
constexpr CGFloat kEdge = 5;
// The right margin for the mute or danmu control, or the duration label, when nothing visible lies
// to its right.
constexpr CGFloat kRightEdge = 10;
constexpr CGFloat kPlayButtonWidth = 40;
constexpr CGFloat kMuteButtonWidth = 32;
constexpr CGFloat kFullScreenButtonWidth = 32;
// The right margin used only when the full-screen button is the rightmost visible element.
constexpr CGFloat kFullScreenButtonEdge = 15;
constexpr CGSize kDanmuSwitchSize { 50, 44 };

// The label is sized to the initial time text, so the row has a width before any time is shown.
Ref<UILabel> timeLabel()
{
    auto label = objc::make<UILabel>();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setText(H5VideoPlayView::kInitialTimeText);
    label->sizeToFit();
    return label;
}

Ref<H5SwitchButton> switchButton(std::string_view offImage, std::string_view offFallback, std::string_view onImage,
    std::string_view onFallback)
{
    auto button = objc::make<H5SwitchButton>()->initWithFrame({});
    button->setOffImage(media::h5VideoImage(offImage, offFallback));
    button->setOnImage(media::h5VideoImage(onImage, onFallback));
    return button;
}

// Null counts as hidden, so layout skips views that were never built.
bool visible(Ref<UIView> const& view) { return view && !view->isHidden(); }

// Unknown or missing values map to 0, the same as "contain".
long objectFitOf(Value const& value)
{
    return TGPluginParamHelper::getEnumValue(value, { { "contain", 0 }, { "fill", 1 }, { "cover", 2 } }, 0);
}

}

// Builds the bottom bar: a translucent back view holding a clear row view, which holds the
// controls in the order listed at the end. The slider starts disabled, as resetUI leaves it.
void H5VideoPlayView::buildBottomBar()
{
    Ref<NSObject> self(this);
    m_bottomBarBackView = objc::make<UIView>();
    m_bottomBarBackView->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    addSubview(m_bottomBarBackView);
    m_bottomBarView = objc::make<UIView>();
    m_bottomBarView->setBackgroundColor(UIColor::clearColor());
    m_bottomBarBackView->addSubview(m_bottomBarView);

    m_playAndPauseButton = switchButton("player_play", "player_play", "player_stop", "player_stop");
    m_playAndPauseButton->addTarget(self, "onClickPlayPauseSwitchButton", UIControlEventTouchUpInside);
    m_showMuteButton = switchButton("video_ic_muteon", "video_ic_muteon", "video_ic_muteoff", "video_ic_muteoff");
    m_showMuteButton->addTarget(self, "onClickisMuteSwitchButton", UIControlEventTouchUpInside);
    m_playTimeLabel = timeLabel();
    m_durationLabel = timeLabel();
    m_durationLabel->setTextAlignment(NSTextAlignmentCenter);

    m_slider = objc::make<UISlider>();
    m_slider->setMaximumTrackTintColor(UIColor::colorWithRed(158 / 255.0, 158 / 255.0, 158 / 255.0, 0.8));
    m_slider->setMinimumTrackTintColor(UIColor::whiteColor());
    m_slider->setThumbImage(media::h5VideoImage("slider_thumb", "slider_thumb"));
    m_slider->addTarget(self, "onSliderValueChange", UIControlEventValueChanged);
    m_slider->addTarget(self, "onSliderTouchDown", UIControlEventTouchDown);
    m_slider->addTarget(self, "onSliderTouchUp", UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    m_slider->setEnabled(false);

    m_danmuSwitchView = objc::make<H5DanmuSwitchView>()->initWithFrame({});
    m_danmuSwitchView->setSelected(true);
    m_danmuSwitchView->addTarget(self, "onDanmuSwitchViewValueChanged", UIControlEventValueChanged);

    m_fullScreenSwitchButton = switchButton("full_screen", "full-screen", "exitfullscreen", "exitfullscreen");
    // Unlike the other buttons, the full-screen button answers value changes rather than touch up
    // inside.
    m_fullScreenSwitchButton->addTarget(self, "onClickEnterFullScreenButton", UIControlEventValueChanged);

    for (auto const& element : std::initializer_list<Ref<UIView>> { m_playAndPauseButton, m_playTimeLabel, m_slider,
             m_durationLabel, m_danmuSwitchView, m_showMuteButton, m_fullScreenSwitchButton })
        m_bottomBarView->addSubview(element);
}

void H5VideoPlayView::buildTopBar()
{
    m_topView = objc::make<UIView>();
    m_topView->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    addSubview(m_topView);
    m_backFullButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_backFullButton->setTintColor(UIColor::whiteColor());
    m_backFullButton->setImage(media::h5VideoImage("../TamberloApi.bundle/back_barbutton", "back_barbutton"), UIControlStateNormal);
    m_backFullButton->addTarget(Ref<NSObject>(this), "onBackFullButtonClick", UIControlEventTouchUpInside);
    m_topView->addSubview(m_backFullButton);
    m_titleLabel = objc::make<UILabel>();
    m_titleLabel->setTextColor(UIColor::whiteColor());
    // A missing title shows as empty text.
    m_titleLabel->setText(m_setting->title.value_or(""));
    m_topView->addSubview(m_titleLabel);
}

// Applies the setting's visibility flags; the danmu switch shows only when danmu is enabled and
// its button flag is also set.
void H5VideoPlayView::setUpBottomBar()
{
    m_bottomBarBackView->setHidden(!m_setting->isShowControls);
    m_playAndPauseButton->setHidden(!m_setting->isShowPlayBtn);
    m_showMuteButton->setHidden(!m_setting->isShowMuteBtn);
    m_playTimeLabel->setHidden(!m_setting->isShowProgress);
    m_durationLabel->setHidden(!m_setting->isShowProgress);
    m_slider->setHidden(!m_setting->isShowProgress);
    m_fullScreenSwitchButton->setHidden(!m_setting->isShowFullscreenBtn);
    m_danmuSwitchView->setHidden(!(m_setting->enableDanmu && m_setting->isShowDanmuBtn));
}

void H5VideoPlayView::doBottomBarConstraint()
{
    // Marks both bars hidden and lays them out closed, without animation.
    m_barShown = false;
    m_topBarShown = false;
    doBottomBarBackViewConstraint(false);
}

void H5VideoPlayView::doTopBarBackViewConstraint(bool shown)
{
    if (!m_topView)
        return;
    CGFloat const width = bounds().size.width;
    // The top bar opens only in full screen with controls on. When closed it sits above the view
    // with zero height, so its children, placed from half its height, land at y -20.
    if (shown && m_isFullScreen && m_setting->isShowControls)
        m_topView->setFrame({ { 0, 0 }, { width, kTopBarHeight } });
    else
        m_topView->setFrame({ { 0, -kTopBarHeight }, { width, 0 } });
    CGFloat const middle = m_topView->bounds().size.height / 2;
    m_backFullButton->setFrame({ { 20, middle - 20 }, { 40, 40 } });
    m_titleLabel->setFrame({ { 80, middle - 20 }, { 300, 40 } });
}

void H5VideoPlayView::doBottomBarBackViewConstraint(bool shown)
{
    if (!m_bottomBarBackView)
        return;
    doTopBarBackViewConstraint(shown);
    CGRect const area = bounds();
    UIEdgeInsets const insets = safeAreaInsets();
    CGFloat height = kBarHeight;
    // The bar grows by the bottom inset only when it is shown, on a device that has an inset, in
    // full screen (button on); an inset of 34 adds 34 points to kBarHeight.
    if (shown && insets.bottom > 0 && m_fullScreenSwitchButton->isOn())
        height += insets.bottom;
    // When hidden, the bar sits just below the bounds with its height unchanged, so the animation
    // slides it in and out.
    CGFloat const top = shown ? area.size.height - height : area.size.height;
    m_bottomBarBackView->setFrame({ { 0, top }, { area.size.width, height } });
    // The row is inset by the side safe area less kEdge, never below zero: a left inset of 44
    // gives 39, and one of 3 gives 0.
    CGFloat const left = std::max<CGFloat>(0, insets.left - kEdge);
    CGFloat const right = std::max<CGFloat>(0, insets.right - kEdge);
    // The row keeps kBarHeight, so any extra bottom height is empty space under the controls.
    m_bottomBarView->setFrame({ { left, 0 }, { std::max<CGFloat>(0, area.size.width - left - right), kBarHeight } });
    layoutBottomRow();
}

// From the left come the play button and the time label; from the right come full screen, mute,
// danmu and then the duration label; the slider fills the space between the two labels.
void H5VideoPlayView::layoutBottomRow()
{
    CGFloat const width = m_bottomBarView->bounds().size.width;
    // Sizes the view to fit, then centres it vertically in the row at x.
    auto centred = [](UIView& view, CGFloat x) {
        view.sizeToFit();
        CGSize const size = view.bounds().size;
        view.setFrame({ { x, (kBarHeight - size.height) / 2 }, size });
    };
    CGFloat x = kEdge;
    if (visible(m_playAndPauseButton)) {
        m_playAndPauseButton->setFrame({ { kEdge, 0 }, { kPlayButtonWidth, kBarHeight } });
        // With the play button hidden, the time label starts at kEdge.
        x = kEdge + kPlayButtonWidth;
    }
    centred(*m_playTimeLabel, x);

    // From the right: each element's right edge is 5 before the nearest visible one after it.
    CGFloat anchor = width - kRightEdge;
    bool anyAfter = false;
    auto place = [&](Ref<UIView> const& view, CGFloat elementWidth, CGFloat firstEdge) {
        if (!visible(view))
            return;
        // The first visible element uses its own margin and later ones align to anchor. With width
        // 300 and all visible: full screen spans 253 to 285 (anchor 248), mute 216 to 248 (anchor
        // 211), danmu 161 to 211 (anchor 156), and the duration label ends at 156.
        CGFloat const right = anyAfter ? anchor : width - firstEdge;
        view->setFrame({ { right - elementWidth, 0 }, { elementWidth, kBarHeight } });
        anchor = right - elementWidth - kEdge;
        anyAfter = true;
    };
    place(m_fullScreenSwitchButton, kFullScreenButtonWidth, kFullScreenButtonEdge);
    place(m_showMuteButton, kMuteButtonWidth, kRightEdge);
    place(m_danmuSwitchView, kDanmuSwitchSize.width, kRightEdge);
    m_durationLabel->sizeToFit();
    // With nothing visible to its right, the duration label ends kRightEdge from the row's end.
    CGFloat const durationRight = anyAfter ? anchor : width - kRightEdge;
    centred(*m_durationLabel, durationRight - m_durationLabel->bounds().size.width);
    CGFloat const sliderLeft = CGRectGetMaxX(m_playTimeLabel->frame()) + kEdge;
    CGFloat const sliderRight = m_durationLabel->frame().origin.x - kEdge;
    // The width is clamped to 0 when a narrow row makes the labels overlap.
    m_slider->setFrame({ { sliderLeft, 0 }, { std::max<CGFloat>(0, sliderRight - sliderLeft), kBarHeight } });
}

void H5VideoPlayView::showBar()
{
    m_barShown = true;
    // The top bar counts as shown only in full screen, although the animation below asks to open
    // both.
    m_topBarShown = m_isFullScreen;
    UIView::animateWithDuration(kBarAnimation, [this] { doBottomBarBackViewConstraint(true); });
    tellDelegateDictionary(h5video::kControlsToggle, Value::dictionary({ { "show", true } }));
    // Replaces any pending hide with a new one, so the bar closes kBarHideDelay after the latest
    // show.
    cancelHideBar();
    hideBarDelay();
}

void H5VideoPlayView::hideBar()
{
    m_barShown = false;
    m_topBarShown = false;
    // Closes both bars with animation; a pending hide task is not cancelled here.
    UIView::animateWithDuration(kBarAnimation, [this] { doBottomBarBackViewConstraint(false); });
    tellDelegateDictionary(h5video::kControlsToggle, Value::dictionary({ { "show", false } }));
}

void H5VideoPlayView::hideBarDelay()
{
    // Keeps at most one hide pending by cancelling the previous task first.
    cancelHideBar();
    Weak<H5VideoPlayView> weak(this);
    m_hideBarTask = dispatch::MainLoop::main().postDelayed(kBarHideDelay, [weak] {
        // The task holds the view weakly and does nothing once the view is gone or destroyed.
        if (auto view = weak.lock(); view && !view->m_destroyed)
            view->hideBar();
    });
}

void H5VideoPlayView::cancelHideBar() { m_hideBarTask.cancel(); }

void H5VideoPlayView::resetUI()
{
    m_slider->setEnabled(false);
    m_slider->setValue(0);
    m_playTimeLabel->setText(kInitialTimeText);
    turnOnPlayPauseButton(false);
    dismissBuffuingView();
    cancelHideBar();
    // Hides the bars only if they are shown, so resetting an already hidden bar sends no
    // controls-toggle event.
    if (m_barShown)
        hideBar();
    m_isFirst = true;
    m_isPlayLoopRun = false;
}

void H5VideoPlayView::activeUI()
{
    // Enables the tap, double-tap and direction gestures together.
    m_tapGesture->setEnabled(true);
    m_doubleGesture->setEnabled(true);
    m_directionGesture->setEnabled(true);
}

void H5VideoPlayView::turnOnPlayPauseButton(bool on) { m_playAndPauseButton->setOn(on); }

void H5VideoPlayView::turnOnFullScreenSwitchButton(bool on) { m_fullScreenSwitchButton->setOn(on); }

// Buttons and slider.

void H5VideoPlayView::onClickPlayPauseSwitchButton()
{
    // Reads the button's current state: on means play and sets the button on again, while off
    // pauses and leaves the button as it is.
    if (m_playAndPauseButton->isOn()) {
        __play();
        turnOnPlayPauseButton(true);
    } else {
        __pause();
    }
}

void H5VideoPlayView::onClickCenterPlayPauseSwitchButton()
{
    // Forces the button on first, so the shared handler always takes the play branch.
    turnOnPlayPauseButton(true);
    onClickPlayPauseSwitchButton();
}

void H5VideoPlayView::onClickisMuteSwitchButton()
{
    // Mute on sets volume 0 and off sets 1; without a player the click changes no sound.
    if (m_videoPlayer)
        m_videoPlayer->setPlaybackVolume(m_showMuteButton->isOn() ? 0 : 1);
}

// The full-screen and back buttons both make the same request with the configured direction.
void H5VideoPlayView::onClickEnterFullScreenButton() { requestFullScreen(m_setting->direction); }

void H5VideoPlayView::onBackFullButtonClick() { requestFullScreen(m_setting->direction); }

void H5VideoPlayView::onDanmuSwitchViewValueChanged()
{
    // Does nothing without a danmaku manager.
    if (!m_danmakuManager)
        return;
    if (m_danmuSwitchView->isSelected())
        m_danmakuManager->play();
    else
        m_danmakuManager->pause();
}

void H5VideoPlayView::onSliderTouchDown() { manualSliderValueStart(); }

void H5VideoPlayView::manualSliderValueStart()
{
    // Sets the flag that holds automatic slider updates during a drag, and stops the hide timer so
    // the bar stays open.
    m_lockAutoUpdateSlider = true;
    cancelHideBar();
}

// During a drag only the time label follows the thumb, in whole seconds; the seek waits for the
// touch to end.
void H5VideoPlayView::onSliderValueChange() { m_playTimeLabel->setText(foramtStringByPosition(static_cast<long>(m_slider->value()))); }

void H5VideoPlayView::onSliderTouchUp()
{
    // Touch up inside or outside and cancel all end the drag and restart the hide timer.
    manualSliderValueEnd();
    hideBarDelay();
}

void H5VideoPlayView::manualSliderValueEnd()
{
    m_lockAutoUpdateSlider = false;
    // Seeks to the exact slider value, then shows it truncated to whole seconds: 75.6 shows
    // position 75.
    seek(m_slider->value());
    m_playTimeLabel->setText(foramtStringByPosition(static_cast<long>(m_slider->value())));
}

// Options changed on a live view.

void H5VideoPlayView::setControlValue(Value const& value, std::string const& key)
{
    // Applies one option, by its attribute key, to the live setting and view. Values of the wrong
    // type are ignored, and unknown keys do nothing.
    auto& s = *m_setting;
    auto flag = [&](bool& field) {
        // Booleans arrive as numbers; a non-number leaves the field unchanged.
        if (value.isNumber())
            field = value.asBool();
    };
    auto visibility = [&](bool& field, std::initializer_list<Ref<UIView>> views) {
        // Only a real change updates the views and re-lays the bar, and that re-layout also closes
        // the bar.
        if (!value.isNumber() || value.asBool() == field)
            return;
        field = value.asBool();
        for (auto const& view : views)
            view->setHidden(!field);
        doBottomBarConstraint();
    };
    if (key == "src") {
        // Repeating the current source does nothing. A new source stops playback; then autoplay
        // plays it, or else the poster view is made if a poster exists and no view is there yet.
        if (!value.isString() || value.asString() == s.url.value_or(""))
            return;
        s.url = value.asString();
        stop();
        if (!s.isAutoplay) {
            if (s.poster && !m_thumbImageView)
                makePosterView();
        } else {
            play();
        }
    } else if (key == "poster") {
        // An empty poster, or one equal to the current poster ignoring ASCII case, is ignored.
        if (!value.isString() || value.asString().empty()
            || (s.poster && foundation::equalsIgnoringAsciiCase(*s.poster, value.asString())))
            return;
        s.poster = value.asString();
        // Without a poster view, one is made only when autoplay is off; an existing view just
        // loads the new URL.
        if (!m_thumbImageView && !s.isAutoplay)
            makePosterView();
        else if (m_thumbImageView)
            media::h5VideoSetImageUrl(*m_thumbImageView, *s.poster);
    } else if (key == "enable-progress-gesture") {
        flag(s.isEnableProgressGesture);
    } else if (key == "show-center-play-btn") {
        flag(s.isShowCenterPlayBtn);
        // The centre button changes only before any content is playable, meaning there is no
        // player or its playable duration is zero.
        if (value.isNumber() && m_centerPlayButton && (!m_videoPlayer || m_videoPlayer->playableDuration() == 0))
            m_centerPlayButton->setHidden(!s.isShowCenterPlayBtn);
    } else if (key == "show-play-btn") {
        visibility(s.isShowPlayBtn, { m_playAndPauseButton });
    } else if (key == "show-mute-btn") {
        visibility(s.isShowMuteBtn, { m_showMuteButton });
    } else if (key == "show-fullscreen-btn") {
        visibility(s.isShowFullscreenBtn, { m_fullScreenSwitchButton });
    } else if (key == "controls") {
        visibility(s.isShowControls, { m_bottomBarBackView });
    } else if (key == "show-progress") {
        visibility(s.isShowProgress, { m_slider, m_playTimeLabel, m_durationLabel });
    } else if (key == "page-gesture") {
        flag(s.isEnablePageGesture);
    } else if (key == "loop") {
        flag(s.isLoop);
    } else if (key == "autoplay") {
        flag(s.isAutoplay);
    } else if (key == "direction") {
        if (value.isNumber())
            s.direction = value.asInt();
    } else if (key == "muted") {
        if (!value.isNumber())
            return;
        // Mute updates the setting, the button and, if a player exists, its volume.
        s.isMuted = value.asBool();
        m_showMuteButton->setOn(s.isMuted);
        if (m_videoPlayer)
            m_videoPlayer->setPlaybackVolume(s.isMuted ? 0 : 1);
    } else if (key == "duration") {
        // Non-finite durations are ignored; others are truncated toward zero, so 90.7 becomes 90
        // and shows as position 90.
        if (!value.isNumber() || !std::isfinite(value.asDouble()))
            return;
        s.duration = static_cast<float>(std::trunc(value.asDouble()));
        m_durationLabel->setText(foramtStringByPosition(static_cast<long>(s.duration)));
    } else if (key == "objectFit" || key == "object-fit") {
        // Both spellings go through objectFitOf, so unlike the other keys any value is applied,
        // with an unknown one becoming 0.
        s.objectFit = objectFitOf(value);
        applyObjectFit();
    } else if (key == "show-loading") {
        // Each call passes a default to getBoolValue: true for show-loading here, and false for
        // enable-play-gesture below.
        s.isShowLoading = TGPluginParamHelper::getBoolValue(value, true);
    } else if (key == "enable-play-gesture") {
        s.enablePlayGesture = TGPluginParamHelper::getBoolValue(value, false);
    }
}
