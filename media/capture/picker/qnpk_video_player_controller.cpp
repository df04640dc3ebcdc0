/*
 * Runs the single-video preview screen inside the picker's navigation controller. viewDidLoad asks
 * the image manager for a cover still and a player item for the model's asset. The player, its
 * layer, the play button and the bottom bar are built only when the item reaches the main queue,
 * so layout and the click handlers check each of them for null. m_playing and m_atEnd are shared
 * by the play button, the pause path and the end-of-item observer. Done passes m_cover and the
 * asset on through callDelegateMethod, either from the dismissal completion or directly.
 */
#include "media/capture/picker/qnpk_video_player_controller.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_video_playback.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_navigation_bar.h"

#include <cmath>

namespace media {

OBJC_DEFINE_CLASS(QNPKVideoPlayerController)

using namespace uikit;

namespace {
// The bottom bar's height; viewDidLayoutSubviews picks between this and kNotchedBarHeight by
// pk_isIPhoneX.
constexpr CGFloat kBarHeight = 44;
constexpr CGFloat kNotchedBarHeight = 78;
// The done button is a 44 by 44 square inside the tool bar, 12 points from its right edge; on a
// 375 wide view its x is 375 - 44 - 12 = 319.
constexpr CGFloat kDoneSide = 44;
}

// The selector strings here are the ones addTarget uses later, so "playButtonClick" and
// "doneButtonClick" must keep matching these registrations.
void QNPKVideoPlayerController::defineMethods(objc::ClassBuilder<QNPKVideoPlayerController>& b)
{
    b.property("model", &QNPKVideoPlayerController::model, &QNPKVideoPlayerController::setModel);
    b.method("needShowStatusBar", &QNPKVideoPlayerController::needShowStatusBar);
    b.method("playButtonClick", &QNPKVideoPlayerController::playButtonClick);
    b.method("pausePlayerAndShowNaviBar", &QNPKVideoPlayerController::pausePlayerAndShowNaviBar);
    b.method("doneButtonClick", &QNPKVideoPlayerController::doneButtonClick);
    b.method("callDelegateMethod", &QNPKVideoPlayerController::callDelegateMethod);
}

QNPKVideoPlayerController::~QNPKVideoPlayerController()
{
    // Removing this as observer with no name drops both registrations, resign-active and the
    // item's end, before the player is paused.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_player)
        m_player->pause();
}

// Every caller checks the result for null before using it.
Ref<QNPKImagePickerController> QNPKVideoPlayerController::picker() const { return ref_cast<QNPKImagePickerController>(navigationController()); }

void QNPKVideoPlayerController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Read once at load; later changes to the status bar are not seen, and playButtonClick hides
    // it whatever this holds.
    m_needShowStatusBar = !UIApplication::sharedApplication()->isStatusBarHidden();
    view()->setBackgroundColor(UIColor::blackColor());
    if (auto nav = picker())
        setTitle(nav->previewBtnTitleStr());

    Weak<QNPKVideoPlayerController> weak(this);
    // With no model, or an asset that is not a PHAsset, nothing is requested and the screen stays
    // black with no buttons, since they are built only in playerItemArrived.
    auto asset = m_model ? ref_cast<photos::PHAsset>(m_model->asset()) : nullptr;
    if (asset) {
        // Degraded and empty images are skipped, so only a full image becomes the cover. If the
        // tool bar already exists the button is enabled here; otherwise configBottomToolBar reads
        // m_cover when it builds the button. Either order of arrival leaves done enabled.
        QNPKImageManager::manager()->getPhotoWithAssetCompletion(asset, [weak](Ref<UIImage> image, Ref<foundation::NSDictionary>, bool isDegraded) {
            auto self = weak.lock();
            if (!self || isDegraded || !image)
                return;
            self->m_cover = image;
            if (self->m_doneButton)
                self->m_doneButton->setEnabled(true);
        });
        QNPKImageManager::manager()->getVideoWithAssetCompletion(asset, [weak](Ref<avfoundation::AVPlayerItem> item, Ref<foundation::NSDictionary>) {
            // The item is handed to UIKit work on the main queue; the weak hold lets the screen go
            // away before it arrives.
            dispatch::mainQueue().async([weak, item] {
                if (auto self = weak.lock())
                    self->playerItemArrived(item);
            });
        });
    }
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillResignActiveNotification, nullptr, [weak](auto const&) {
        if (auto self = weak.lock())
            self->pausePlayerAndShowNaviBar();
    });
}

void QNPKVideoPlayerController::playerItemArrived(Ref<avfoundation::AVPlayerItem> item)
{
    // Only the first non-null item builds a player; later items are ignored, so the subviews are
    // never built twice.
    if (!item || m_player)
        return;
    m_player = avfoundation::AVPlayer::playerWithPlayerItem(item);
    m_playerLayer = avfoundation::AVPlayerLayer::playerLayerWithPlayer(m_player);
    // Set now because a layout pass may already have run; setNeedsLayout below then places the new
    // buttons.
    m_playerLayer->setFrame(view()->bounds());
    view()->layer()->addSublayer(m_playerLayer);
    // The player layer was added first, and the play button then the tool bar after it, so the bar
    // lies above the button and both lie above the video.
    configPlayButton();
    configBottomToolBar();
    Weak<QNPKVideoPlayerController> weak(this);
    // Only this item's end is observed. m_atEnd is set so the next play passes it to
    // pkRewindIfAtEnd.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, avfoundation::AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [weak](auto const&) {
            if (auto self = weak.lock()) {
                self->m_atEnd = true;
                self->pausePlayerAndShowNaviBar();
            }
        });
    view()->setNeedsLayout();
}

void QNPKVideoPlayerController::configPlayButton()
{
    m_playButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay"), UIControlStateNormal);
    m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlayHL"), UIControlStateHighlighted);
    m_playButton->addTarget(Ref<NSObject>(this), objc::Sel("playButtonClick"), UIControlEventTouchUpInside);
    view()->addSubview(m_playButton);
}

void QNPKVideoPlayerController::configBottomToolBar()
{
    m_toolBar = objc::make<UIView>();
    // A dark grey, 34 of 255 in each channel, at 0.7 alpha, so the video shows through the bar.
    m_toolBar->setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.7));
    m_doneButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_doneButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_doneButton->addTarget(Ref<NSObject>(this), objc::Sel("doneButtonClick"), UIControlEventTouchUpInside);
    if (auto nav = picker()) {
        m_doneButton->setTitle(nav->doneBtnTitleStr(), UIControlStateNormal);
        m_doneButton->setTitleColor(nav->oKButtonTitleColorNormal(), UIControlStateNormal);
        m_doneButton->setTitleColor(nav->oKButtonTitleColorDisabled(), UIControlStateDisabled);
    }
    // A video whose still never comes cannot be chosen here.
    m_doneButton->setEnabled(m_cover != nullptr);
    m_toolBar->addSubview(m_doneButton);
    view()->addSubview(m_toolBar);
    // The picker's hook runs after all defaults are set, so whatever it changes wins.
    if (auto nav = picker(); nav && nav->videoPreviewPageUIConfigBlock)
        nav->videoPreviewPageUIConfigBlock(m_playButton, m_toolBar, m_doneButton);
}

void QNPKVideoPlayerController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto app = UIApplication::sharedApplication();
    // Kept so viewWillDisappear can restore the style the app had before this screen.
    m_originStatusBarStyle = app->statusBarStyle();
    app->setStatusBarStyle(UIStatusBarStyleLightContent);
}

void QNPKVideoPlayerController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication()->setStatusBarStyle(m_originStatusBarStyle);
}

void QNPKVideoPlayerController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    // Hides the progress HUD that doneButtonClick shows.
    if (auto nav = picker())
        nav->hideProgressHUD();
}

void QNPKVideoPlayerController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    CGSize const size = view()->bounds().size;
    // Example: status bar 20 plus navigation bar 44 gives top 64; with a 44 bar on a 667 high
    // view, the tool bar starts at 623 and the play button spans 64 to 623, 559 high.
    CGFloat top = QNPKCommonTools::pk_statusBarHeight();
    auto nav = picker();
    if (nav && nav->navigationBar())
        top += nav->navigationBar()->frame().size.height;
    CGFloat const barHeight = QNPKCommonTools::pk_isIPhoneX() ? kNotchedBarHeight : kBarHeight;
    if (m_playerLayer)
        m_playerLayer->setFrame(view()->bounds());
    if (m_toolBar)
        m_toolBar->setFrame({ { 0, size.height - barHeight }, { size.width, barHeight } });
    if (m_doneButton)
        m_doneButton->setFrame({ { size.width - kDoneSide - 12, 0 }, { kDoneSide, kDoneSide } });
    if (m_playButton)
        m_playButton->setFrame({ { 0, top }, { size.width, size.height - top - barHeight } });
    if (nav && nav->videoPreviewPageDidLayoutSubviewsBlock)
        nav->videoPreviewPageDidLayoutSubviewsBlock(m_playButton, m_toolBar, m_doneButton);
}

void QNPKVideoPlayerController::playButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_player)
        return;
    // The button toggles: while playing its image is cleared, yet it still takes taps over the
    // whole picture, and a tap pauses.
    if (m_playing) {
        pausePlayerAndShowNaviBar();
        return;
    }
    pkRewindIfAtEnd(*m_player, m_atEnd);
    // Cleared after the call, so only the first play after the end passes true.
    m_atEnd = false;
    m_playing = true;
    m_player->play();
    if (auto nav = picker())
        nav->setNavigationBarHidden(true);
    if (m_toolBar)
        m_toolBar->setHidden(true);
    m_playButton->setImage(nullptr, UIControlStateNormal);
    UIApplication::sharedApplication()->setStatusBarHidden(true);
}

void QNPKVideoPlayerController::pausePlayerAndShowNaviBar()
{
    VX_CHECK_MAIN_THREAD();
    // Unlike the pager's cell, this runs fully even when nothing is playing, showing the bars each
    // time.
    m_playing = false;
    if (m_player)
        m_player->pause();
    if (m_toolBar)
        m_toolBar->setHidden(false);
    if (auto nav = picker())
        nav->setNavigationBarHidden(false);
    if (m_playButton)
        m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay"), UIControlStateNormal);
    if (m_needShowStatusBar)
        UIApplication::sharedApplication()->setStatusBarHidden(false);
}

void QNPKVideoPlayerController::doneButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    // The enabled check also blocks a second tap, since the button is disabled at the end of this
    // method.
    if (!m_doneButton || !m_doneButton->isEnabled())
        return;
    auto nav = picker();
    if (nav) {
        nav->showProgressHUDScheduling(false);
        // With autoDismiss the result goes out only once the dismissal completes, and only if the
        // screen is still alive. Without a picker nothing is called, yet the button is still
        // disabled below.
        if (nav->autoDismiss()) {
            Weak<QNPKVideoPlayerController> weak(this);
            nav->dismissViewControllerAnimatedCompletion(true, [weak] {
                if (auto self = weak.lock())
                    self->callDelegateMethod();
            });
        } else {
            callDelegateMethod();
        }
    }
    // The choice is made once.
    if (m_playButton)
        m_playButton->setHidden(true);
    m_doneButton->setEnabled(false);
}

void QNPKVideoPlayerController::callDelegateMethod()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // Both the picker and the model are needed, because the delegate and the block both take the
    // model's asset.
    if (!nav || !m_model)
        return;
    auto delegate = nav->pickerDelegate();
    objc::Sel const selector("imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:");
    // The original flag means nothing for a video: always NO here.
    if (delegate && delegate->respondsToSelector(selector))
        objc::send(delegate, selector, nav, m_cover, m_model->asset(), false);
    // The block runs after the delegate, with the same cover and asset.
    if (nav->didFinishPickingVideoHandle)
        nav->didFinishPickingVideoHandle(m_cover, m_model->asset());
}

}
