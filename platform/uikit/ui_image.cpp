#include "platform/uikit/ui_image.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace uikit {

namespace {

CGFloat scaleFromName(std::filesystem::path const& path)
{
    std::string const stem = path.stem().string();
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 1;
}

// The encoder's 1 to 100 for the platform's 0 to 1.
int jpegLevel(CGFloat quality)
{
    int const level = static_cast<int>(std::lround(std::clamp<CGFloat>(quality, 0, 1) * 100));
    return std::clamp(level, 1, 100);
}

}

OBJC_DEFINE_CLASS(UIImage)

void UIImage::defineMethods(objc::ClassBuilder<UIImage>& b)
{
    b.classMethod("imageWithData:", &UIImage::imageWithData);
    b.classMethod("imageWithData:scale:", &UIImage::imageWithDataScale);
    b.classMethod("imageWithContentsOfFile:", &UIImage::imageWithContentsOfFile);
    b.method("size", &UIImage::size);
    b.method("scale", &UIImage::scale);
}

Ref<UIImage> UIImage::imageWithData(Ref<foundation::NSData> data) { return imageWithDataScale(std::move(data), 1); }

Ref<UIImage> UIImage::imageWithDataScale(Ref<foundation::NSData> data, CGFloat scale)
{
    if (!data || !(scale > 0))
        return nullptr;
    auto decoded = image::decode(data->bytes());
    return decoded ? imageWithBitmap(std::move(*decoded), scale) : nullptr;
}

Ref<UIImage> UIImage::imageWithContentsOfFile(std::string const& path)
{
    auto read = image::decodeFile(path);
    if (!read || !read->bitmap)
        return nullptr;
    return imageWithBitmap(std::move(*read->bitmap), scaleFromName(path));
}

Ref<UIImage> UIImage::imageWithRGBA(int width, int height, std::vector<std::uint8_t> pixels, CGFloat scale)
{
    if (width < 0 || height < 0 || !(scale > 0) || pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto image = objc::make<UIImage>();
    image->m_bitmap = TGZBitmap { width, height, 4, std::move(pixels) };
    image->m_scale = scale;
    return image;
}

std::uint32_t UIImage::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_bitmap.width || y >= m_bitmap.height)
        return 0;
    std::uint8_t const* p = &m_bitmap.pixels[(static_cast<std::size_t>(y) * m_bitmap.width + x) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

Ref<UIImage> UIImage::imageWithBitmap(TGZBitmap bitmap, CGFloat scale)
{
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    auto rgba = TGZWithAlpha(std::move(bitmap));
    return imageWithRGBA(rgba.width, rgba.height, std::move(rgba.pixels), scale);
}

Ref<foundation::NSData> UIImage::pngData() const
{
    if (m_bitmap.width <= 0 || m_bitmap.height <= 0)
        return nullptr;
    auto bytes = TGZEncodePNG(m_bitmap);
    return bytes ? foundation::NSData::create(std::move(*bytes)) : nullptr;
}

Ref<foundation::NSData> UIImage::jpegData(CGFloat quality) const
{
    if (m_bitmap.width <= 0 || m_bitmap.height <= 0)
        return nullptr;
    auto bytes = TGZEncodeJPEG(m_bitmap, jpegLevel(quality));
    return bytes ? foundation::NSData::create(std::move(*bytes)) : nullptr;
}

bool UIImage::writeJPEG(CGFloat quality, TGZByteSink const& sink) const
{
    return m_bitmap.width > 0 && m_bitmap.height > 0 && TGZWriteJPEG(m_bitmap, jpegLevel(quality), sink);
}

Ref<UIImage> UIImage::croppedToPixels(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > m_bitmap.width - width || y > m_bitmap.height - height)
        return nullptr;
    return imageWithRGBA(width, height, TGZCropped(m_bitmap, x, y, width, height).pixels, 1);
}

Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image)
{
    return image ? image->pngData() : nullptr;
}

Ref<foundation::NSData> UIImageJPEGRepresentation(UIImage* image, CGFloat quality)
{
    return image ? image->jpegData(quality) : nullptr;
}

}
