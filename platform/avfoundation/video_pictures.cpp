/*
 * Builds a movie loader for a local file and turns its decoded RGBA frames into images on demand.
 * The constructor wraps every loader event so that it is posted to the main loop and reaches this
 * object only through m_alive, which the destructor clears before it stops the loader. Arrivals
 * call the caller's callback, while the finish and failure events only set flags. pictureAt seeks
 * the loader back when asked for an earlier time, then takes every frame due by then and keeps
 * only the newest.
 */
#include "platform/avfoundation/video_pictures.h"

#include "platform/dispatch/main_loop.h"

#include <utility>

namespace avfoundation {

namespace {

constexpr char kFileProtocols[] = "file";
// A seek this little before the picture shown is the same picture, not a jump back.
constexpr double kSameInstant = 1e-3;

}

VideoPictures::VideoPictures(std::string path, CGSize maxPixels, std::function<void()> arrived)
    : m_maxPixels(maxPixels)
    , m_arrived(std::move(arrived))
    , m_alive(std::make_shared<VideoPictures*>(this))
{
    // Events hold only a weak reference, so an event posted after this object is gone finds the
    // pointer expired or cleared and does nothing.
    std::weak_ptr<VideoPictures*> alive = m_alive;
    auto onMain = [alive](auto work) {
        dispatch::MainLoop::main().post([alive, work = std::move(work)] {
            if (auto self = alive.lock(); self && *self)
                work(**self);
        });
    };
    movieplayer::MovieLoaderSettings settings;
    settings.url = std::move(path);
    settings.protocols = kFileProtocols;
    settings.maxPixels = maxPixels;
    settings.bufferBytes = kBufferBytes;
    // A decoder thread per core: one alone falls behind a 1080p picture rate.
    settings.codec = { { "threads", std::string("auto") } };
    movieplayer::MovieLoaderEvents events {
        .opened = [onMain](movieplayer::MovieFacts) { onMain([](VideoPictures& p) { if (p.m_arrived) p.m_arrived(); }); },
        .framesArrived = [onMain] { onMain([](VideoPictures& p) { if (p.m_arrived) p.m_arrived(); }); },
        .finished = [onMain](double) { onMain([](VideoPictures& p) { p.m_finished = true; }); },
        .failed = [onMain](foundation::Error) { onMain([](VideoPictures& p) { p.m_failed = true; }); },
    };
    m_loader = std::make_unique<movieplayer::MovieLoader>(std::move(settings), std::move(events));
}

VideoPictures::~VideoPictures()
{
    *m_alive = nullptr;
    // m_alive was cleared just above, so events that are already queued, or that the loader posts
    // while stopping, reach nothing.
    m_loader.reset();
}

Ref<uikit::UIImage> VideoPictures::pictureAt(double seconds)
{
    // An earlier position seeks back and forgets the picture and the finished flag, since the
    // loader will run again from there.
    if (m_picture && seconds < m_pictureTime - kSameInstant) {
        m_loader->seek(seconds);
        m_picture = nullptr;
        m_pictureTime = -1;
        m_finished = false;
    }
    // Only the last frame due becomes an image and earlier frames taken with it are dropped; with
    // no new frames the previous picture is returned again.
    auto frames = m_loader->takeFramesUpTo(seconds);
    if (!frames.empty()) {
        auto& last = frames.back();
        m_pictureTime = last.time;
        m_picture = uikit::UIImage::imageWithRGBA(last.width, last.height, std::move(last.rgba));
    }
    return m_picture;
}

}
