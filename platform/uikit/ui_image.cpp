#include "platform/uikit/ui_image.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cairo_pixels.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace uikit {

namespace {

struct ReadCursor {
    std::vector<std::uint8_t> const& bytes;
    std::size_t offset { 0 };
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length)
{
    auto& cursor = *static_cast<ReadCursor*>(closure);
    if (cursor.bytes.size() - cursor.offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor.bytes.data() + cursor.offset, length);
    cursor.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, unsigned char const* data, unsigned int length)
{
    auto& out = *static_cast<std::vector<std::uint8_t>*>(closure);
    out.insert(out.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool isPNG(std::vector<std::uint8_t> const& bytes)
{
    static constexpr std::uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

CGFloat scaleFromName(std::filesystem::path const& path)
{
    std::string const stem = path.stem().string();
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 1;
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
    if (!data || !isPNG(data->bytes()) || !(scale > 0))
        return nullptr;
    ReadCursor cursor { data->bytes() };
    detail::Surface surface(cairo_image_surface_create_from_png_stream(&readBytes, &cursor));
    return detail::imageFromSurface(surface.get(), scale);
}

Ref<UIImage> UIImage::imageWithContentsOfFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return imageWithDataScale(foundation::NSData::create(std::move(bytes)), scaleFromName(path));
}

Ref<UIImage> UIImage::imageWithRGBA(int width, int height, std::vector<std::uint8_t> pixels, CGFloat scale)
{
    if (width < 0 || height < 0 || !(scale > 0) || pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto image = objc::make<UIImage>();
    image->m_width = width;
    image->m_height = height;
    image->m_scale = scale;
    image->m_pixels = std::move(pixels);
    return image;
}

std::uint32_t UIImage::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    std::uint8_t const* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

Ref<foundation::NSData> UIImage::pngData() const
{
    auto surface = detail::surfaceFromImage(*this);
    if (!surface)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), &writeBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return foundation::NSData::create(std::move(bytes));
}

Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image)
{
    return image ? image->pngData() : nullptr;
}

}
