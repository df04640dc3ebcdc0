#include "platform/avfoundation/camera_sight.h"

#include "platform/image/image_decoder.h"

#include <algorithm>
#include <cmath>

namespace avfoundation {

namespace {

// Frames are fitted to at most a 4K sensor: a larger file in the folder is not a camera's.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(4096) * 4096;

std::vector<std::filesystem::path> picturesIn(std::filesystem::path const& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return files;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Ref<CVPixelBuffer> greyFrame(int width, int height)
{
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4, CameraSight::kGrey);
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
    double const scale = std::min({ 1.0, double(scene.width) / picture.width, double(scene.height) / picture.height });
    auto shown = TGZWithAlpha(scale < 1 ? TGZResized(picture, std::max(1, int(std::lround(picture.width * scale))),
                                              std::max(1, int(std::lround(picture.height * scale))))
                                        : picture);
    int const left = (scene.width - shown.width) / 2;
    int const top = (scene.height - shown.height) / 2;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            auto const* from = &shown.pixels[(std::size_t(y) * shown.width + x) * 4];
            auto* to = &scene.pixels[(std::size_t(top + y) * scene.width + left + x) * 4];
            // Over the grey, by the picture's own alpha.
            for (int c = 0; c < 3; ++c)
                to[c] = std::uint8_t((from[c] * from[3] + to[c] * (255 - from[3]) + 127) / 255);
        }
    }
    return scene;
}

TGZBitmap aspectFilled(TGZBitmap const& picture, int width, int height)
{
    if (picture.width == width && picture.height == height)
        return picture;
    double const scale = std::max(double(width) / picture.width, double(height) / picture.height);
    int const scaledWidth = std::max(width, int(std::ceil(picture.width * scale - 1e-9)));
    int const scaledHeight = std::max(height, int(std::ceil(picture.height * scale - 1e-9)));
    auto scaled = TGZResized(picture, scaledWidth, scaledHeight);
    return TGZCropped(scaled, (scaledWidth - width) / 2, (scaledHeight - height) / 2, width, height);
}

CameraSight::CameraSight(std::filesystem::path const& folder, int width, int height)
{
    for (auto const& file : picturesIn(folder)) {
        auto decoded = image::decodeFile(file, kMaxPicturePixels);
        if (!decoded || !decoded->bitmap)
            continue;
        // Upright the scene covers height x width; the sensor holds it a quarter turn to the left.
        auto upright = aspectFilled(inScene(decoded->bitmap.value()), height, width);
        m_frames.push_back(CVPixelBuffer::withBitmap(TGZTransformed(std::move(upright), TGZTransform::rotate270)));
    }
    if (m_frames.empty())
        m_frames.push_back(greyFrame(width, height));
}

Ref<CVPixelBuffer> CameraSight::frameAt(double seconds) const
{
    auto const index = static_cast<std::size_t>(std::max(0.0, seconds) / kSecondsPerPicture) % m_frames.size();
    return m_frames[index];
}

}
