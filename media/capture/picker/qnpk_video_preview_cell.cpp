/*
 * Shows one video page of the preview pager as a subclass of the asset preview cell. setModel
 * stops the old player and asks for a player item for the new asset. The item is taken on the main
 * queue only if the page still holds the same model object; playerItemArrived then builds the
 * player, its layer and the play button, and observes that item's end. stopPlayer resets
 * m_observedItem, m_playing and m_atEnd together, and every new model or item passes through it.
 * Play and pause both call the base cell's runSingleTap.
 */
#include "media/capture/picker/qnpk_video_preview_cell.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/picker/qnpk_video_playback.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"

#include <cmath>

namespace media {

OBJC_DEFINE_CLASS(QNPKVideoPreviewCell)

using namespace uikit;

void QNPKVideoPreviewCell::defineMethods(objc::ClassBuilder<QNPKVideoPreviewCell>& b)
{
    b.method("player", &QNPKVideoPreviewCell::player);
    b.method("playerLayer", &QNPKVideoPreviewCell::playerLayer);
    b.method("playButton", &QNPKVideoPreviewCell::playButton);
    b.method("configMoviePlayer", &QNPKVideoPreviewCell::configMoviePlayer);
    b.method("configPlayButton", &QNPKVideoPreviewCell::configPlayButton);
    b.method("playButtonClick", &QNPKVideoPreviewCell::playButtonClick);
    b.method("pausePlayerAndShowNaviBar", &QNPKVideoPreviewCell::pausePlayerAndShowNaviBar);
}

QNPKVideoPreviewCell::~QNPKVideoPreviewCell()
{
    if (m_player)
        m_player->pause();
}

void QNPKVideoPreviewCell::configSubviews()
{
    Weak<QNPKVideoPreviewCell> weak(this);
    // Registered once from configSubviews; the weak hold keeps the notification center from
    // keeping the page alive.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationWillResignActiveNotification, nullptr, [weak](auto const&) {
        if (auto self = weak.lock())
            self->pausePlayerAndShowNaviBar();
    });
}

void QNPKVideoPreviewCell::setModel(Ref<QNPKAssetModel> model)
{
    // The subviews must exist before the base class takes the model, and configMoviePlayer runs
    // last because it reads model().
    ensureSubviews();
    QNPKAssetPreviewCell::setModel(std::move(model));
    configMoviePlayer();
}

void QNPKVideoPreviewCell::stopPlayer()
{
    // The old item's end must not pause the player of the new model.
    if (m_observedItem)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this, avfoundation::AVPlayerItemDidPlayToEndTimeNotification, m_observedItem.get());
    m_observedItem = nullptr;
    m_playing = false;
    m_atEnd = false;
    // The observation and both flags are reset even when no player exists.
    if (!m_player)
        return;
    // The layer leaves the cell's layer before the references drop, so no stale frame stays on the
    // page.
    if (m_playerLayer)
        m_playerLayer->removeFromSuperlayer();
    m_player->pause();
    m_player = nullptr;
    m_playerLayer = nullptr;
}

void QNPKVideoPreviewCell::configMoviePlayer()
{
    VX_CHECK_MAIN_THREAD();
    stopPlayer();
    auto const current = model();
    auto asset = current ? ref_cast<photos::PHAsset>(current->asset()) : nullptr;
    if (!asset)
        return;
    Weak<QNPKVideoPreviewCell> weak(this);
    // The model is held weakly and later compared by identity with the page's current model.
    Weak<QNPKAssetModel> asked(current);
    QNPKImageManager::manager()->getVideoWithAssetCompletion(asset, [weak, asked](Ref<avfoundation::AVPlayerItem> item, Ref<foundation::NSDictionary>) {
        dispatch::mainQueue().async([weak, asked, item] {
            auto self = weak.lock();
            auto model = asked.lock();
            // A page reused for another model meanwhile drops the late item.
            if (!self || !model || self->model() != model)
                return;
            self->playerItemArrived(item);
        });
    });
}

void QNPKVideoPreviewCell::playerItemArrived(Ref<avfoundation::AVPlayerItem> item)
{
    if (!item)
        return;
    // Two requests for the same model can both pass the model check; tearing down first keeps only
    // the newest player.
    stopPlayer();
    m_player = avfoundation::AVPlayer::playerWithPlayerItem(item);
    m_playerLayer = objc::make<avfoundation::AVPlayerLayer>();
    // Black shows behind the video until frames are drawn.
    m_playerLayer->setBackgroundColor(UIColor::blackColor());
    m_playerLayer->setFrame(bounds());
    m_playerLayer->setPlayer(m_player);
    layer()->addSublayer(m_playerLayer);
    configPlayButton();
    // Kept so stopPlayer can remove exactly this observation.
    m_observedItem = item;
    Weak<QNPKVideoPreviewCell> weak(this);
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, avfoundation::AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [weak](auto const&) {
            if (auto self = weak.lock())
                self->playerReachedEnd();
        });
}

void QNPKVideoPreviewCell::configPlayButton()
{
    VX_CHECK_MAIN_THREAD();
    // The old button is removed first, so repeated items never stack buttons.
    if (m_playButton)
        m_playButton->removeFromSuperview();
    m_playButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay"), UIControlStateNormal);
    m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlayHL"), UIControlStateHighlighted);
    m_playButton->addTarget(Ref<NSObject>(this), objc::Sel("playButtonClick"), UIControlEventTouchUpInside);
    addSubview(m_playButton);
    setNeedsLayout();
}

void QNPKVideoPreviewCell::layoutSubviews()
{
    QNPKAssetPreviewCell::layoutSubviews();
    CGSize const size = bounds().size;
    if (m_playerLayer)
        m_playerLayer->setFrame(bounds());
    if (m_playButton)
        m_playButton->setFrame({ { 0, kTopBar }, { size.width, size.height - kTopBar - kBottomBar } });
}

void QNPKVideoPreviewCell::playButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_player)
        return;
    if (m_playing) {
        pausePlayerAndShowNaviBar();
        return;
    }
    pkRewindIfAtEnd(*m_player, m_atEnd);
    m_atEnd = false;
    m_playing = true;
    m_player->play();
    if (m_playButton)
        m_playButton->setImage(nullptr, UIControlStateNormal);
    UIApplication::sharedApplication()->setStatusBarHidden(true);
    runSingleTap();
}

void QNPKVideoPreviewCell::playerReachedEnd()
{
    // Set before the pause; even if the pause returns early, the next play still sees the end.
    m_atEnd = true;
    pausePlayerAndShowNaviBar();
}

void QNPKVideoPreviewCell::pausePlayerAndShowNaviBar()
{
    VX_CHECK_MAIN_THREAD();
    // The page's own state, not the rate: at the end the player has paused itself already, and
    // the page must still show its button and the bars again.
    if (!m_player || !m_playing)
        return;
    m_playing = false;
    m_player->pause();
    if (m_playButton)
        m_playButton->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay"), UIControlStateNormal);
    runSingleTap();
}

}
