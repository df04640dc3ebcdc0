/*
 * Turns a folder of pictures and films into a looping camera view. The constructor lays every
 * usable file end to end as shots on one timeline, a film for its length and a still for
 * kSecondsPerPicture, and uses a grey frame when nothing is usable. frameAt wraps a time into that
 * loop and finds the shot and frame due. It renders that frame into a scene, fills the sensor
 * size, turns it a quarter turn and returns it as a pixel buffer. The last buffer is cached under
 * m_lock, so repeated calls for the same frame reuse it.
 */
#include "platform/avfoundation/camera_sight.h"

#include "platform/image/image_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace avfoundation {

namespace {

// Frames are fitted to at most a 4K sensor: a larger file in the folder is not a camera's.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(4096) * 4096;

std::vector<std::filesystem::path> picturesIn(std::filesystem::path const& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing folder, or one that is not a directory, gives no files. Errors go to the error
    // code instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return files;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        // Subfolders and other non-regular entries are skipped.
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    // Sorted, so the shots play in path order whatever order the listing returns.
    std::sort(files.begin(), files.end());
    return files;
}

Ref<CVPixelBuffer> greyFrame(int width, int height)
{
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4, CameraSight::kGrey);
    // In BGRA every fourth byte is alpha, set opaque over the grey.
    for (std::size_t alpha = 3; alpha < bgra.size(); alpha += 4)
        bgra[alpha] = 255;
    return CVPixelBuffer::withBGRA(width, height, std::move(bgra));
}

}

TGZBitmap inScene(TGZBitmap const& picture)
{
    TGZBitmap scene { CameraSight::kSceneWidth, CameraSight::kSceneHeight, 4, {} };
    TGZAllocatePixels(scene);
    std::fill(scene.pixels.begin(), scene.pixels.end(), CameraSight::kGrey);
    for (std::size_t alpha = 3; alpha < scene.pixels.size(); alpha += 4)
        scene.pixels[alpha] = 255;
    if (picture.width <= 0 || picture.height <= 0)
        return scene;
    // Pictures are only shrunk, never enlarged. Example: a picture twice the scene's width and of
    // equal height gets scale 0.5 and is shown at half height, with grey bands above and below.
    double const scale = std::min({ 1.0, double(scene.width) / picture.width, double(scene.height) / picture.height });
    // TGZWithAlpha gives four channels, so the copy below can step four bytes per pixel.
    auto shown = TGZWithAlpha(scale < 1 ? TGZResized(picture, std::max(1, int(std::lround(picture.width * scale))),
                                              std::max(1, int(std::lround(picture.height * scale))))
                                        : picture);
    // Centred; an odd leftover pixel goes to the right or bottom band.
    int const left = (scene.width - shown.width) / 2;
    int const top = (scene.height - shown.height) / 2;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            auto const* from = &shown.pixels[(std::size_t(y) * shown.width + x) * 4];
            auto* to = &scene.pixels[(std::size_t(top + y) * scene.width + left + x) * 4];
            // A camera sees colours, not transparency: the picture is opaque in the scene.
            std::copy_n(from, 3, to);
        }
    }
    return scene;
}

TGZBitmap aspectFilled(TGZBitmap const& picture, int width, int height)
{
    if (picture.width == width && picture.height == height)
        return picture;
    // The larger scale covers both sides, and the crop trims the overflow evenly. Example: 100 x
    // 50 into 40 x 40 gives scale max(0.4, 0.8) = 0.8, so 80 x 40, cropped 20 pixels from the
    // left.
    double const scale = std::max(double(width) / picture.width, double(height) / picture.height);
    // The tiny offset keeps a product a hair above a whole number from gaining a pixel. max keeps
    // at least the target size.
    int const scaledWidth = std::max(width, int(std::ceil(picture.width * scale - 1e-9)));
    int const scaledHeight = std::max(height, int(std::ceil(picture.height * scale - 1e-9)));
    auto scaled = TGZResized(picture, scaledWidth, scaledHeight);
    return TGZCropped(scaled, (scaledWidth - width) / 2, (scaledHeight - height) / 2, width, height);
}

CameraSight::CameraSight(std::filesystem::path const& folder, int width, int height) : m_width(width), m_height(height)
{
    for (auto const& file : picturesIn(folder)) {
        if (isCameraFilm(file)) {
            auto film = readCameraFilm(file, kMaxFilmBytes);
            // A film that decodes no frames gives no shot.
            if (film.frames.empty())
                continue;
            // Each shot starts where the previous ones end, so m_length grows into the loop's
            // total length.
            Shot shot { m_length, film.length, std::move(film.frames) };
            m_length += shot.length;
            m_shots.push_back(std::move(shot));
            continue;
        }
        auto decoded = image::decodeFile(file, kMaxPicturePixels);
        if (!decoded || !decoded->bitmap)
            continue;
        Shot shot { m_length, kSecondsPerPicture, {} };
        // A still is a shot with a single frame shown from 0.
        shot.frames.push_back({ 0, std::move(decoded->bitmap.value()) });
        m_length += shot.length;
        m_shots.push_back(std::move(shot));
    }
    if (m_shots.empty())
        m_grey = greyFrame(width, height);
}

// The grey frame counts as one picture.
std::size_t CameraSight::pictureCount() const { return m_shots.empty() ? 1 : m_shots.size(); }

Ref<CVPixelBuffer> CameraSight::frameAt(double seconds) const
{
    if (m_shots.empty())
        return m_grey;
    // Negative times clamp to 0, and the time wraps over the loop. Example: shots of 3 s and 2 s
    // at t = 7 give into = 2, in the first shot.
    double const into = std::fmod(std::max(0.0, seconds), m_length);
    // The first shot starting after `into` is found; the one before it holds the time. Example:
    // into = 3.5 gives the second shot, which starts at 3, with inShot = 0.5.
    auto shot = std::upper_bound(m_shots.begin(), m_shots.end(), into, [](double t, Shot const& s) { return t < s.start; });
    auto const shotIndex = std::size_t(std::max<std::ptrdiff_t>(0, shot - m_shots.begin() - 1));
    auto const& shown = m_shots[shotIndex];
    double const inShot = into - shown.start;
    auto frame = std::upper_bound(shown.frames.begin(), shown.frames.end(), inShot, [](double t, FilmFrame const& f) { return t < f.seconds; });
    // The same search over the frame times. Clamping to 0 shows the first frame when it starts
    // after inShot.
    auto const frameIndex = std::size_t(std::max<std::ptrdiff_t>(0, frame - shown.frames.begin() - 1));
    // The cached buffer and its indices are shared by callers on any thread, so they are read and
    // set under the lock.
    std::lock_guard lock(m_lock);
    // The buffer is rebuilt only when the shot or frame changes. Otherwise the same buffer is
    // returned again.
    if (!m_last || m_lastShot != shotIndex || m_lastFrame != frameIndex) {
        // Upright the scene covers height x width; the sensor holds it a quarter turn to the left.
        auto upright = aspectFilled(inScene(shown.frames[frameIndex].picture), m_height, m_width);
        m_last = CVPixelBuffer::withBitmap(TGZTransformed(std::move(upright), TGZTransform::rotate270));
        m_lastShot = shotIndex;
        m_lastFrame = frameIndex;
    }
    return m_last;
}

}
