/*
 * Shows the player's current item as this layer's contents. setPlayer moves the "rate" observer to
 * the new player, starts the item's video pictures at the layer's pixel size and calls followRate.
 * followRate keeps a display link ticking at kFramesPerSecond only while the rate is not 0. Each
 * tick, each pictures-arrived callback, and each paused state call refresh, which fits the item's
 * current picture to the bounds by gravity. The observer, the link and the callback all hold the
 * layer weakly, so none of them keeps it alive.
 */
#include "platform/avfoundation/av_player_layer.h"

#include "platform/avfoundation/av_capture_video_preview_layer.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>
#include <cmath>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVPlayerLayer)

namespace {
constexpr char kRate[] = "rate";
}

void AVPlayerLayer::defineMethods(objc::ClassBuilder<AVPlayerLayer>& b)
{
    b.classMethod("playerLayerWithPlayer:", &AVPlayerLayer::playerLayerWithPlayer);
    b.property("player", &AVPlayerLayer::player, &AVPlayerLayer::setPlayer);
    b.method("videoGravity", &AVPlayerLayer::videoGravity);
    b.method("setVideoGravity:", &AVPlayerLayer::setVideoGravity);
    b.method("isReadyForDisplay", &AVPlayerLayer::isReadyForDisplay);
}

Ref<AVPlayerLayer> AVPlayerLayer::playerLayerWithPlayer(Ref<AVPlayer> player)
{
    auto layer = objc::make<AVPlayerLayer>();
    layer->setPlayer(std::move(player));
    return layer;
}

AVPlayerLayer::~AVPlayerLayer()
{
    // Pairs with the addObserver in setPlayer, so the player no longer calls into this layer.
    if (m_player)
        m_player->removeObserver(this, kRate);
}

void AVPlayerLayer::setPlayer(Ref<AVPlayer> player)
{
    if (m_player)
        m_player->removeObserver(this, kRate);
    m_player = std::move(player);
    // Stops refreshes driven by the old player; followRate below starts a new link if the new
    // player is playing.
    m_tick.reset();
    if (!m_player)
        return;
    Weak<AVPlayerLayer> weak(this);
    m_player->addObserver(this, kRate, [weak](std::string_view) {
        if (auto self = weak.lock())
            self->followRate();
    });
    // Pictures start first, so that followRate's first refresh can already ask the item for a
    // picture.
    startPictures();
    followRate();
}

void AVPlayerLayer::setVideoGravity(std::string const& gravity)
{
    if (gravity != AVLayerVideoGravityResizeAspect && gravity != AVLayerVideoGravityResizeAspectFill && gravity != AVLayerVideoGravityResize)
        return;
    m_gravity = gravity;
    // Refits the picture already shown to the new gravity at once. Before any picture has been
    // shown, only the name changes.
    if (m_shown) {
        auto const size = bounds().size;
        setContents(uikit::UIImage::imageWithBitmap(fittedByGravity(m_shown->CGImage()->bitmap(), size.width, size.height, m_gravity)));
    }
}

void AVPlayerLayer::startPictures()
{
    auto item = m_player ? m_player->currentItem() : nullptr;
    if (!item)
        return;
    CGFloat const scale = uikit::UIScreen::mainScreen()->scale();
    CGSize const size = bounds().size;
    // A layer not sized yet decodes at the picture's own size.
    CGSize const pixels = size.width > 0 && size.height > 0 ? CGSize { std::ceil(size.width * scale), std::ceil(size.height * scale) } : CGSize {};
    Weak<AVPlayerLayer> weak(this);
    // The item keeps only the latest callback on later calls, so starting again from refresh is
    // harmless.
    item->startVideoPictures(pixels, [weak] {
        if (auto self = weak.lock())
            self->refresh();
    });
}

void AVPlayerLayer::followRate()
{
    bool const playing = m_player && m_player->rate() != 0;
    // Paused or without a player: the tick stops and the picture due at the current position is
    // shown once.
    if (!playing) {
        m_tick.reset();
        refresh();
        return;
    }
    // Already ticking, so another rate change between two non-zero rates adds no second link.
    if (m_tick)
        return;
    Weak<AVPlayerLayer> weak(this);
    m_tick = std::make_unique<dispatch::DisplayLink>([weak](double) {
        if (auto self = weak.lock())
            self->refresh();
    }, kFramesPerSecond);
}

void AVPlayerLayer::refresh()
{
    auto item = m_player ? m_player->currentItem() : nullptr;
    if (!item)
        return;
    // Catches an item that had no pictures at setPlayer time, for example when the player had no
    // current item yet.
    if (!item->hasVideoPictures())
        startPictures();
    auto picture = item->currentVideoPicture();
    // A null picture keeps the last one shown. The same picture again skips rebuilding the
    // contents.
    if (!picture || picture == m_shown)
        return;
    m_shown = picture;
    auto const size = bounds().size;
    setContents(uikit::UIImage::imageWithBitmap(fittedByGravity(picture->CGImage()->bitmap(), size.width, size.height, m_gravity)));
}

Ref<NSObject> AVPlayerLayer::actionForKey(std::string key)
{
    // Joining a shown tree fetches the due picture before the first display. The superclass's
    // action is still returned.
    if (key == uikit::kCAOnOrderIn)
        refresh();
    return CALayer::actionForKey(std::move(key));
}

}
