#pragma once

// The pictures of a player item's video: decoded and scaled to RGBA by the movie player's
// loader (shared with it), at most a given size in pixels, and handed out as the picture due at
// a position. A position before the picture last handed out seeks the loader back.
//
// `arrived` runs on the main thread whenever new pictures were queued (the first one included),
// so a layer showing a paused item gets its first picture.
//
// Threading: main thread only; the loader's events are posted to the main loop and do nothing
// once the stream is gone. Lifetime: destruction stops the loader.

#include "platform/movieplayer/movie_loader.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <functional>
#include <memory>
#include <string>

namespace avfoundation {

class VideoPictures {
public:
    static constexpr std::size_t kBufferBytes = 24u << 20;

    VideoPictures(std::string path, CGSize maxPixels, std::function<void()> arrived);
    ~VideoPictures();
    VideoPictures(VideoPictures const&) = delete;
    VideoPictures& operator=(VideoPictures const&) = delete;

    CGSize maxPixels() const { return m_maxPixels; }
    // The picture due at `seconds`: the last one starting at or before it; null before the first.
    Ref<uikit::UIImage> pictureAt(double seconds);
    // The time of the picture pictureAt last handed out; -1 before the first and after a seek back.
    double pictureTime() const { return m_pictureTime; }
    bool failed() const { return m_failed; }
    // The loader reached the source's end; pictures may still wait to be handed out.
    bool finished() const { return m_finished; }

private:
    CGSize m_maxPixels;
    std::function<void()> m_arrived;
    // Shared with the loader's posted events, which find it cleared once the stream is gone.
    std::shared_ptr<VideoPictures*> m_alive;
    std::unique_ptr<movieplayer::MovieLoader> m_loader;
    Ref<uikit::UIImage> m_picture;
    double m_pictureTime { -1 };
    bool m_failed { false };
    bool m_finished { false };
};

}
