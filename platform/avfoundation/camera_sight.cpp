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
        // Upright it covers height x width; the sensor holds it a quarter turn to the left.
        auto upright = aspectFilled(decoded->bitmap.value(), height, width);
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
