// The player view's bars, buttons and slider, and options changed on a live view.

#include "media/playback/video/video_play_view.h"

#include "media/playback/player_views/h5_video_image.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/live_option.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/coercion.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_font.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/plugin/main_thread_work.h"

#include <algorithm>
#include <cmath>

using foundation::Value;
using namespace uikit;

namespace {

// Gap between bar elements and the bar's left margin; it is also taken off each side's safe-area
// inset, so a 44 pt left inset moves the row by 39.
constexpr CGFloat kEdge = 5;
constexpr CGFloat kRightEdge = 10;
constexpr CGFloat kPlayButtonWidth = 40;
constexpr CGFloat kMuteButtonWidth = 32;
constexpr CGFloat kFullScreenButtonWidth = 32;
// Right margin of the full-screen button, used only when it is the rightmost visible element; the
// other elements use kRightEdge in that place.
constexpr CGFloat kFullScreenButtonEdge = 15;
constexpr CGSize kDanmuSwitchSize { 50, 44 };

// Sizes the label to its first text, so a fresh label is as wide as "0:00:00" at 12 pt;
// layoutBottomRow sizes it again to each later text.
Ref<UILabel> timeLabel(char const* text)
{
    auto label = objc::make<UILabel>();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setText(text);
    label->sizeToFit();
    return label;
}

// The variant picks the button class; each image is loaded by name, and the second name is passed
// as the fallback.
Ref<H5SwitchButton> switchButton(PlayerVariant const& variant, std::string_view offImage, std::string_view offFallback,
    std::string_view onImage, std::string_view onFallback)
{
    auto button = variant.makeSwitchButton()->initWithFrame({});
    button->setOffImage(media::h5VideoImage(offImage, offFallback));
    button->setOnImage(media::h5VideoImage(onImage, onFallback));
    return button;
}

// A null view counts as hidden, so the layout skips elements that were never built.
bool isVisible(Ref<UIView> const& view) { return view && !view->isHidden(); }

// Maps "contain", "fill" and "cover" to 0, 1 and 2, with 0 passed as the fallback for any other
// value.
long objectFitOf(Value const& value)
{
    return TGPluginParamHelper::getEnumValue(value, { { "contain", 0 }, { "fill", 1 }, { "cover", 2 } }, 0);
}

}

// The translucent back view sits in this view and holds the row view, which layoutBottomRow fills;
// the order of the elements added at the end is the order in which they are drawn.
void VideoPlayView::buildBottomBar()
{
    Ref<NSObject> self(this);
    m_bottomBarBackView = objc::make<UIView>();
    m_bottomBarBackView->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    addSubview(m_bottomBarBackView);
    m_bottomBarView = objc::make<UIView>();
    m_bottomBarView->setBackgroundColor(UIColor::clearColor());
    m_bottomBarBackView->addSubview(m_bottomBarView);

    m_playAndPauseButton = switchButton(*m_variant, "player_play", "player_play", "player_stop", "player_stop");
    m_playAndPauseButton->addTarget(self, "onClickPlayPauseSwitchButton", UIControlEventTouchUpInside);
    m_showMuteButton = switchButton(*m_variant, "video_ic_muteon", "video_ic_muteon", "video_ic_muteoff", "video_ic_muteoff");
    m_showMuteButton->addTarget(self, "onClickisMuteSwitchButton", UIControlEventTouchUpInside);
    m_playTimeLabel = timeLabel(kInitialTimeText);
    if (choices().centresPositionText)
        m_playTimeLabel->setTextAlignment(NSTextAlignmentCenter);
    m_durationLabel = timeLabel(kInitialTimeText);
    m_durationLabel->setTextAlignment(NSTextAlignmentCenter);

    m_slider = objc::make<UISlider>();
    m_slider->setMaximumTrackTintColor(m_variant->sliderMaximumTrackColor());
    m_slider->setMinimumTrackTintColor(m_variant->sliderMinimumTrackColor());
    m_slider->setThumbImage(media::h5VideoImage("slider_thumb", "slider_thumb"));
    m_slider->addTarget(self, "onSliderValueChange", UIControlEventValueChanged);
    m_slider->addTarget(self, "onSliderTouchDown", UIControlEventTouchDown);
    // Touch up inside, touch up outside and cancel all end the drag, so the slider lock taken on
    // touch down is released however the touch ends.
    m_slider->addTarget(self, "onSliderTouchUp", UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    // The slider starts disabled, and resetUI disables it again.
    m_slider->setEnabled(false);

    m_danmuSwitchView = m_variant->makeDanmuSwitchView()->initWithFrame({});
    // Starting selected matches onDanmuSwitchViewValueChanged, where selected means comments play.
    m_danmuSwitchView->setSelected(true);
    m_danmuSwitchView->addTarget(self, "onDanmuSwitchViewValueChanged", UIControlEventValueChanged);

    m_fullScreenSwitchButton = switchButton(*m_variant, "full_screen", "full-screen", "exitfullscreen", "exitfullscreen");
    // Unlike the play button, this one acts on a value change rather than on touch up.
    m_fullScreenSwitchButton->addTarget(self, "onClickEnterFullScreenButton", UIControlEventValueChanged);

    for (auto const& element : std::initializer_list<Ref<UIView>> { m_playAndPauseButton, m_playTimeLabel, m_slider,
             m_durationLabel, m_danmuSwitchView, m_showMuteButton, m_fullScreenSwitchButton })
        m_bottomBarView->addSubview(element);
}

// The title comes from the option record when the bar is built, and is empty when there is none.
void VideoPlayView::buildTopBar()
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
    m_titleLabel->setText(options().title.value_or(""));
    m_topView->addSubview(m_titleLabel);
}

// Shows or hides each part from the option record without laying the row out again. The comment
// switch needs both enableDanmu and isShowDanmuBtn.
void VideoPlayView::setUpBottomBar()
{
    m_bottomBarBackView->setHidden(!options().isShowControls);
    m_playAndPauseButton->setHidden(!options().isShowPlayBtn);
    m_showMuteButton->setHidden(!options().isShowMuteBtn);
    m_playTimeLabel->setHidden(!options().isShowProgress);
    m_durationLabel->setHidden(!options().isShowProgress);
    m_slider->setHidden(!options().isShowProgress);
    m_fullScreenSwitchButton->setHidden(!options().isShowFullscreenBtn);
    m_danmuSwitchView->setHidden(!(options().enableDanmu && options().isShowDanmuBtn));
}

// Marks both bars hidden and lays them out hidden. After an element is shown or hidden, this lays
// out the row again and collapses the bars.
void VideoPlayView::doBottomBarConstraint()
{
    m_barShown = false;
    m_topBarShown = false;
    doBottomBarBackViewConstraint(false);
}

void VideoPlayView::doTopBarBackViewConstraint(bool shown)
{
    if (!m_topView)
        return;
    CGFloat const width = bounds().size.width;
    // The top bar shows only in full screen with controls on. Otherwise it is parked above the
    // view at zero height.
    if (shown && m_isFullScreen && options().isShowControls)
        m_topView->setFrame({ { 0, 0 }, { width, kTopBarHeight } });
    else
        m_topView->setFrame({ { 0, -kTopBarHeight }, { width, 0 } });
    // With the bar shown, middle is 25, so the 40 pt back button sits at y 5. Parked, middle is 0,
    // and the button hangs at y -20 inside a bar that cannot be seen.
    CGFloat const middle = m_topView->bounds().size.height / 2;
    m_backFullButton->setFrame({ { 20, middle - 20 }, { 40, 40 } });
    m_titleLabel->setFrame({ { 80, middle - 20 }, { 300, 40 } });
}

void VideoPlayView::doBottomBarBackViewConstraint(bool shown)
{
    if (!m_bottomBarBackView)
        return;
    // The top bar is laid out first, with the same shown value.
    doTopBarBackViewConstraint(shown);
    CGRect const area = bounds();
    UIEdgeInsets const insets = safeAreaInsets();
    CGFloat height = kBarHeight;
    // The bottom inset is added only while shown with the full-screen switch on. Example: 44 + 34
    // = 78 pt tall, whose top is at 734 in an 812 pt view.
    if (shown && insets.bottom > 0 && m_fullScreenSwitchButton->isOn())
        height += insets.bottom;
    // Hiding moves the bar to just below the bounds instead of setting it hidden, so the animation
    // in showBar and hideBar slides it.
    CGFloat const top = shown ? area.size.height - height : area.size.height;
    m_bottomBarBackView->setFrame({ { 0, top }, { area.size.width, height } });
    CGFloat const left = std::max<CGFloat>(0, insets.left - kEdge);
    CGFloat const right = std::max<CGFloat>(0, insets.right - kEdge);
    // The row keeps its 44 pt at the top of the back view, so any added inset height lies below
    // the buttons.
    m_bottomBarView->setFrame({ { left, 0 }, { std::max<CGFloat>(0, area.size.width - left - right), kBarHeight } });
    layoutBottomRow();
}

void VideoPlayView::layoutBottomRow()
{
    CGFloat const width = m_bottomBarView->bounds().size.width;
    auto centred = [](UIView& view, CGFloat x) {
        view.sizeToFit();
        CGSize const size = view.bounds().size;
        view.setFrame({ { x, (kBarHeight - size.height) / 2 }, size });
    };
    // The play button, when visible, takes the first 40 pt after the left margin, and the position
    // label follows it. When the button is hidden, the label starts at the margin.
    CGFloat x = kEdge;
    if (isVisible(m_playAndPauseButton)) {
        m_playAndPauseButton->setFrame({ { kEdge, 0 }, { kPlayButtonWidth, kBarHeight } });
        x = kEdge + kPlayButtonWidth;
    }
    centred(*m_playTimeLabel, x);

    // From the right: each element's right edge is 5 before the nearest visible one after it.
    CGFloat anchor = width - kRightEdge;
    bool anyAfter = false;
    auto place = [&](Ref<UIView> const& view, CGFloat elementWidth, CGFloat firstEdge) {
        if (!isVisible(view))
            return;
        // The first visible element from the right uses its own margin; later ones end 5 pt before
        // the previous one. Example: in a 300 pt row, full screen ends at 285 (x 253), mute ends
        // at 248 (x 216), and the anchor is then 211.
        CGFloat const right = anyAfter ? anchor : width - firstEdge;
        view->setFrame({ { right - elementWidth, 0 }, { elementWidth, kBarHeight } });
        anchor = right - elementWidth - kEdge;
        anyAfter = true;
    };
    place(m_fullScreenSwitchButton, kFullScreenButtonWidth, kFullScreenButtonEdge);
    place(m_showMuteButton, kMuteButtonWidth, kRightEdge);
    place(m_danmuSwitchView, kDanmuSwitchSize.width, kRightEdge);
    m_durationLabel->sizeToFit();
    // With nothing visible on the right, the duration label ends 10 pt from the edge.
    CGFloat const durationRight = anyAfter ? anchor : width - kRightEdge;
    centred(*m_durationLabel, durationRight - m_durationLabel->bounds().size.width);
    // The slider fills the gap between the labels. Example: the position label ends at 90 and the
    // duration label starts at 166, so the slider runs from 95 and is 66 pt wide; the width is
    // clamped to 0 when the labels overlap.
    CGFloat const sliderLeft = CGRectGetMaxX(m_playTimeLabel->frame()) + kEdge;
    CGFloat const sliderRight = m_durationLabel->frame().origin.x - kEdge;
    m_slider->setFrame({ { sliderLeft, 0 }, { std::max<CGFloat>(0, sliderRight - sliderLeft), kBarHeight } });
}

// Also restarts the 8 s timer, so each show hides again on its own unless the timer is cancelled,
// as a slider drag does.
void VideoPlayView::showBar()
{
    m_barShown = true;
    m_topBarShown = m_isFullScreen;
    UIView::animateWithDuration(kBarAnimation, [this] { doBottomBarBackViewConstraint(true); });
    tellDelegateDictionary(h5video::kControlsToggle, Value::dictionary({ { "show", true } }));
    cancelHideBar();
    hideBarDelay();
}

void VideoPlayView::hideBar()
{
    m_barShown = false;
    m_topBarShown = false;
    UIView::animateWithDuration(kBarAnimation, [this] { doBottomBarBackViewConstraint(false); });
    tellDelegateDictionary(h5video::kControlsToggle, Value::dictionary({ { "show", false } }));
}

// The old task is cancelled first so only one hide is pending. The task also checks for
// destruction before it hides.
void VideoPlayView::hideBarDelay()
{
    cancelHideBar();
    m_hideBarTask = runtime::runAfter(this, kBarHideDelay, [](VideoPlayView& view) {
        if (!view.m_destroyed)
            view.hideBar();
    });
}

void VideoPlayView::cancelHideBar() { m_hideBarTask.cancel(); }

// Returns the controls to their state before playback. The bar is hidden only if shown, so no
// spurious controls-toggle report goes out. Setting m_isFirst lets prepareAutoPlay autoplay again.
void VideoPlayView::resetUI()
{
    m_slider->setEnabled(false);
    m_slider->setValue(0);
    m_playTimeLabel->setText(kInitialTimeText);
    turnOnPlayPauseButton(false);
    dismissBuffuingView();
    cancelHideBar();
    if (m_barShown)
        hideBar();
    m_isFirst = true;
    m_isPlayLoopRun = false;
}

void VideoPlayView::activeUI()
{
    m_tapGesture->setEnabled(true);
    m_doubleGesture->setEnabled(true);
    m_directionGesture->setEnabled(true);
}

void VideoPlayView::turnOnPlayPauseButton(bool on) { m_playAndPauseButton->setOn(on); }

void VideoPlayView::turnOnFullScreenSwitchButton(bool on) { m_fullScreenSwitchButton->setOn(on); }

// Buttons and slider.

void VideoPlayView::onClickPlayPauseSwitchButton()
{
    // The switch's state decides the branch: on plays and off pauses. After __play the switch is
    // set on whatever __play returned.
    if (m_playAndPauseButton->isOn()) {
        __play();
        turnOnPlayPauseButton(true);
    } else {
        __pause();
    }
}

void VideoPlayView::onClickCenterPlayPauseSwitchButton()
{
    // The switch is turned on first, so the shared handler takes the play branch.
    turnOnPlayPauseButton(true);
    onClickPlayPauseSwitchButton();
}

void VideoPlayView::onClickisMuteSwitchButton()
{
    bool const muted = m_showMuteButton->isOn();
    // With this choice, unmuting restores the system output volume, the session is made active and
    // the record's isMuted follows. Otherwise unmuting sets full volume and the record is left as
    // it is. With no player, only the record can change.
    if (choices().muteFollowsSystemVolume) {
        auto session = avfoundation::AVAudioSession::sharedInstance();
        session->setActive(true);
        options().isMuted = muted;
        if (m_videoPlayer)
            m_videoPlayer->setPlaybackVolume(muted ? 0 : session->outputVolume());
    } else if (m_videoPlayer) {
        m_videoPlayer->setPlaybackVolume(muted ? 0 : 1);
    }
}

// Both this button and the back button pass the record's direction; requestFullScreen decides from
// there.
void VideoPlayView::onClickEnterFullScreenButton() { requestFullScreen(options().direction); }

void VideoPlayView::onBackFullButtonClick() { requestFullScreen(options().direction); }

void VideoPlayView::onDanmuSwitchViewValueChanged()
{
    // With no comment manager the switch changes nothing.
    if (!m_danmakuManager)
        return;
    if (m_danmuSwitchView->isSelected())
        m_danmakuManager->play();
    else
        m_danmakuManager->pause();
}

void VideoPlayView::onSliderTouchDown() { manualSliderValueStart(); }

void VideoPlayView::manualSliderValueStart()
{
    m_lockAutoUpdateSlider = true;
    cancelHideBar();
}

// While dragging, only the position text follows the slider, as whole seconds; the seek waits for
// touch up.
void VideoPlayView::onSliderValueChange() { m_playTimeLabel->setText(foramtStringByPosition(foundation::saturatingInt(m_slider->value()))); }

void VideoPlayView::onSliderTouchUp()
{
    manualSliderValueEnd();
    hideBarDelay();
}

void VideoPlayView::manualSliderValueEnd()
{
    // The lock is released before the seek so the tick can update the slider again.
    m_lockAutoUpdateSlider = false;
    seek(m_slider->value());
    m_playTimeLabel->setText(foramtStringByPosition(foundation::saturatingInt(m_slider->value())));
}

// Options changed on a live view.

void VideoPlayView::setBarElementShown(bool& field, bool shown, std::initializer_list<Ref<UIView>> views)
{
    // An unchanged value does nothing. A change shows or hides the views, then collapses and lays
    // out the bars.
    if (shown == field)
        return;
    field = shown;
    for (auto const& view : views)
        view->setHidden(!field);
    doBottomBarConstraint();
}

void VideoPlayView::setControlValue(Value const& value, std::string const& key)
{
    using h5video::LiveOption;
    // The key is looked up in the variant's option keys; an unknown key is ignored. The variant
    // also parses the value into a flag and a number, and options that need one of them ignore a
    // value that gives none.
    auto const option = h5video::liveOptionNamed(key, choices().optionKeys);
    if (!option)
        return;
    auto& s = options();
    auto const flag = m_variant->liveFlag(value);
    auto const number = m_variant->liveNumber(value);
    auto set = [&](bool& field) {
        if (flag)
            field = *flag;
    };
    auto shown = [&](bool& field, std::initializer_list<Ref<UIView>> views) {
        if (flag)
            setBarElementShown(field, *flag, views);
    };
    switch (*option) {
    case LiveOption::src:
        // A non-string or an unchanged URL is ignored. A new URL stops the player, then either
        // plays (autoplay) or builds the poster view if a poster is set and none exists yet.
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
        break;
    case LiveOption::poster:
        // An empty poster, or one equal to the current poster ignoring ASCII case, is ignored.
        if (!value.isString() || value.asString().empty()
            || (s.poster && foundation::equalsIgnoringAsciiCase(*s.poster, value.asString())))
            return;
        s.poster = value.asString();
        if (!m_thumbImageView && !s.isAutoplay)
            makePosterView();
        else
            loadPoster();
        break;
    case LiveOption::enableProgressGesture:
        set(s.isEnableProgressGesture);
        break;
    case LiveOption::showCenterPlayBtn:
        set(s.isShowCenterPlayBtn);
        // The centre button's visibility changes at once only while nothing is playable yet: there
        // is no player, or its playable duration is 0.
        if (flag && m_centerPlayButton && (!m_videoPlayer || m_videoPlayer->playableDuration() == 0))
            m_centerPlayButton->setHidden(!s.isShowCenterPlayBtn);
        break;
    case LiveOption::showPlayBtn:
        shown(s.isShowPlayBtn, { m_playAndPauseButton });
        break;
    case LiveOption::showMuteBtn:
        shown(s.isShowMuteBtn, { m_showMuteButton });
        break;
    case LiveOption::showFullscreenBtn:
        shown(s.isShowFullscreenBtn, { m_fullScreenSwitchButton });
        break;
    case LiveOption::controls:
        shown(s.isShowControls, { m_bottomBarBackView });
        break;
    case LiveOption::showProgress:
        shown(s.isShowProgress, { m_slider, m_playTimeLabel, m_durationLabel });
        break;
    case LiveOption::pageGesture:
        set(s.isEnablePageGesture);
        break;
    case LiveOption::loop:
        set(s.isLoop);
        break;
    case LiveOption::autoplay:
        set(s.isAutoplay);
        break;
    case LiveOption::initialTime:
        // A non-finite number leaves the initial time as it was.
        if (auto seconds = number ? foundation::finiteFloat(*number) : std::nullopt)
            s.initialTime = *seconds;
        break;
    case LiveOption::direction:
        if (number)
            s.direction = Value(*number).asInt();
        break;
    case LiveOption::muted:
        if (!flag)
            return;
        // The switch is set to match. Here the unmuted volume is 1, whichever mute choice the
        // variant makes.
        s.isMuted = *flag;
        m_showMuteButton->setOn(s.isMuted);
        if (m_videoPlayer)
            m_videoPlayer->setPlaybackVolume(s.isMuted ? 0 : 1);
        break;
    case LiveOption::duration: {
        // The number is truncated unless the variant keeps fractions, so 12.7 becomes 12. A
        // non-finite or missing number changes nothing.
        auto const seconds = number ? foundation::finiteFloat(choices().durationKeepsFraction ? *number : std::trunc(*number)) : std::nullopt;
        if (!seconds)
            return;
        s.duration = *seconds;
        m_durationLabel->setText(foramtStringByPosition(foundation::saturatingInt(s.duration)));
        break;
    }
    case LiveOption::objectFit:
        // Any unknown fit falls back to contain (0) and is applied at once.
        s.objectFit = objectFitOf(value);
        applyObjectFit();
        break;
    case LiveOption::showLoading:
        // looseFlag is given a default: true for showLoading and false for enablePlayGesture.
        s.isShowLoading = m_variant->looseFlag(value, true);
        break;
    case LiveOption::enablePlayGesture:
        s.enablePlayGesture = m_variant->looseFlag(value, false);
        break;
    }
}
