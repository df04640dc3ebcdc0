#pragma once

// A layer that shows its player's current item: the picture due at the item's position, fitted
// to the bounds by its video gravity, as its contents. It starts the item's pictures at its size
// in pixels (the screen's scale) when it gets a player or joins a shown tree, and follows the
// position on display frames of the main loop's clock while the player's rate is not 0, and
// when new pictures arrive. Callers give it its background (black, as a video page does).
//
// Test face: refresh() shows the picture due now; shownPicture() is the last one shown.
// Threading: main thread only, as every layer. Lifetime: holds its player; observes its
// "rate" until the player is replaced or the layer goes.

#include "platform/avfoundation/av_player.h"
#include "platform/dispatch/display_link.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_image.h"

#include <memory>
#include <string>

namespace avfoundation {

class AVPlayerLayer : public uikit::CALayer {
    OBJC_CLASS(AVPlayerLayer, uikit::CALayer)
public:
    static constexpr int kFramesPerSecond = 30;

    static void defineMethods(objc::ClassBuilder<AVPlayerLayer>&);
    AVPlayerLayer() = default;
    ~AVPlayerLayer() override;
    // "playerLayerWithPlayer:".
    static Ref<AVPlayerLayer> playerLayerWithPlayer(Ref<AVPlayer> player);

    Ref<AVPlayer> player() const { return m_player; }
    void setPlayer(Ref<AVPlayer> player);
    std::string const& videoGravity() const { return m_gravity; }
    // Another name than the three gravities is ignored.
    void setVideoGravity(std::string const& gravity);
    // A picture was shown.
    bool isReadyForDisplay() const { return m_shown != nullptr; }

    Ref<NSObject> actionForKey(std::string key) override;

    // Test face.
    void refresh();
    Ref<uikit::UIImage> shownPicture() const { return m_shown; }

private:
    void startPictures();
    void followRate();

    Ref<AVPlayer> m_player;
    std::string m_gravity { "AVLayerVideoGravityResizeAspect" };
    std::unique_ptr<dispatch::DisplayLink> m_tick;
    Ref<uikit::UIImage> m_shown;
};

}
