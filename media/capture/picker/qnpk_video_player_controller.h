#pragma once

// The picker's screen for choosing one video: the video full screen under the navigation bar,
// a play button over the picture and a bottom bar with the done button. Done returns the cover
// and the asset to the picker's delegate (its last argument always NO) and then its video
// block, once: after the picker's dismissal with autoDismiss, at once without. Done stays
// disabled until a full cover image arrived.
//
// Playing hides the bars and the status bar; a tap, the end of the video and the application
// resigning active pause it and show them again (the status bar only when it was shown when
// the screen loaded). The screen switches the status bar to the light style while on screen.
//
// Threading: main thread only; the player item comes on the library's queue and is set up on
// the main queue, holding the screen weakly. Lifetime: stops observing when released.

#include "media/capture/common/qnpk_asset_model.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_layer.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_view_controller.h"

namespace media {

class QNPKImagePickerController;

class QNPKVideoPlayerController : public uikit::UIViewController {
    OBJC_CLASS(QNPKVideoPlayerController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<QNPKVideoPlayerController>&);
    QNPKVideoPlayerController() = default;
    ~QNPKVideoPlayerController() override;

    Ref<QNPKAssetModel> model() const { return m_model; }
    void setModel(Ref<QNPKAssetModel> model) { m_model = std::move(model); }
    bool needShowStatusBar() const { return m_needShowStatusBar; }

    Ref<avfoundation::AVPlayer> player() const { return m_player; }
    Ref<avfoundation::AVPlayerLayer> playerLayer() const { return m_playerLayer; }
    Ref<uikit::UIButton> playButton() const { return m_playButton; }
    Ref<uikit::UIView> toolBar() const { return m_toolBar; }
    Ref<uikit::UIButton> doneButton() const { return m_doneButton; }
    Ref<uikit::UIImage> cover() const { return m_cover; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void playButtonClick();
    void pausePlayerAndShowNaviBar();
    void doneButtonClick();
    void callDelegateMethod();

private:
    Ref<QNPKImagePickerController> picker() const;
    void playerItemArrived(Ref<avfoundation::AVPlayerItem> item);
    void configPlayButton();
    void configBottomToolBar();

    Ref<QNPKAssetModel> m_model;
    bool m_needShowStatusBar { false };
    Ref<avfoundation::AVPlayer> m_player;
    Ref<avfoundation::AVPlayerLayer> m_playerLayer;
    Ref<uikit::UIButton> m_playButton;
    Ref<uikit::UIImage> m_cover;
    Ref<uikit::UIView> m_toolBar;
    Ref<uikit::UIButton> m_doneButton;
    long m_originStatusBarStyle { 0 };
    bool m_playing { false };
    bool m_atEnd { false };
};

}
