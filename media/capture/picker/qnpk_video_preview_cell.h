#pragma once

// The video page of the preview pager: the video plays in place behind a large play button
// that covers the page between the bars. Playing clears the button's image (it stays as a
// transparent tap area), hides the status bar and flips the pager's bars; a tap, the end of the
// video, the pager's scroll and the application resigning active pause it and flip them back.
//
// A new model stops the old player and its observation of the old item's end; a player item
// that arrives for a model the page no longer shows is dropped, so a late item never starts a
// player on another page. The page keeps its own playing state, so the end of the video (where
// the player has paused itself) still brings back the button's image and the bars.
//
// Threading: main thread only; the player item comes on the library's queue and is set up on
// the main queue, holding the page weakly.

#include "media/capture/picker/qnpk_asset_preview_cell.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_layer.h"
#include "platform/uikit/ui_button.h"

namespace media {

class QNPKVideoPreviewCell : public QNPKAssetPreviewCell {
    OBJC_CLASS(QNPKVideoPreviewCell, QNPKAssetPreviewCell)
public:
    static constexpr CGFloat kTopBar = 64;
    static constexpr CGFloat kBottomBar = 44;

    static void defineMethods(objc::ClassBuilder<QNPKVideoPreviewCell>&);
    QNPKVideoPreviewCell() = default;
    ~QNPKVideoPreviewCell() override;

    Ref<avfoundation::AVPlayer> player() const { return m_player; }
    Ref<avfoundation::AVPlayerLayer> playerLayer() const { return m_playerLayer; }
    Ref<uikit::UIButton> playButton() const { return m_playButton; }

    void setModel(Ref<QNPKAssetModel> model) override;
    void configSubviews() override;
    void configMoviePlayer();
    void configPlayButton();
    void playButtonClick();
    void pausePlayerAndShowNaviBar();
    void photoPreviewCollectionViewDidScroll() override { pausePlayerAndShowNaviBar(); }
    void layoutSubviews() override;

private:
    void stopPlayer();
    void playerItemArrived(Ref<avfoundation::AVPlayerItem> item);
    void playerReachedEnd();

    Ref<avfoundation::AVPlayer> m_player;
    Ref<avfoundation::AVPlayerLayer> m_playerLayer;
    Ref<uikit::UIButton> m_playButton;
    // The item whose end is observed.
    Ref<avfoundation::AVPlayerItem> m_observedItem;
    // Started from the button and not paused since (the player pauses itself at the end).
    bool m_playing { false };
    bool m_atEnd { false };
};

}
