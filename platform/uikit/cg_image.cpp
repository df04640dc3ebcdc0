/*
 * Wraps pixels as an image object in one of two ways: a bitmap handed over whole, or JPEG bytes
 * kept with the header's size and decoded when asked for. bitmap() runs the full decode at most
 * once under m_decoded and then sets m_hasBitmap. bitmapCovering() reads that flag to choose
 * between the kept pixels and a smaller decode into the caller's scratch bitmap.
 */
#include "platform/uikit/cg_image.h"

#include "platform/objc/class_builder.h"

#include <algorithm>
#include <limits>

namespace uikit {

namespace {

// Counts every call to decodeInto, full or reduced, across all images; atomic because images may
// be decoded on several threads.
std::atomic<std::uint64_t> decodes { 0 };

}

OBJC_DEFINE_CLASS(CGImage)

Ref<CGImage> CGImage::imageWithBitmap(TGZBitmap bitmap)
{
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    auto image = objc::make<CGImage>();
    image->m_width = bitmap.width;
    image->m_height = bitmap.height;
    image->m_bitmap = TGZWithAlpha(std::move(bitmap));
    // Spends the once flag so that a later bitmap() returns these pixels and never tries to decode
    // JPEG bytes this image does not hold.
    std::call_once(image->m_decoded, [] { });
    image->m_hasBitmap = true;
    return image;
}

Ref<CGImage> CGImage::imageWithJPEG(Ref<foundation::NSData> data, TGZJPEGHeader const& header, std::uint64_t maxPixels)
{
    if (!data || static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) > maxPixels)
        return nullptr;
    auto image = objc::make<CGImage>();
    image->m_width = header.width;
    image->m_height = header.height;
    // Bytes that may change under the image are copied once.
    image->m_jpeg = dynamic_cast<foundation::NSMutableData*>(data.get()) ? foundation::NSData::create(data->bytes()) : std::move(data);
    return image;
}

TGZBitmap const& CGImage::bitmap() const
{
    std::call_once(m_decoded, [this] {
        int const all = std::numeric_limits<int>::max();
        decodeInto(m_bitmap, all, all);
        m_hasBitmap = true;
    });
    return m_bitmap;
}

TGZBitmap const& CGImage::bitmapCovering(int width, int height, TGZBitmap& scratch) const
{
    // Asking for the whole width or height, or more, gains nothing from a reduced decode, so the
    // full one is done and kept instead.
    if (m_hasBitmap || width >= m_width || height >= m_height)
        return bitmap();
    decodeInto(scratch, width, height);
    return scratch;
}

void CGImage::decodeInto(TGZBitmap& bitmap, int minWidth, int minHeight) const
{
    ++decodes;
    auto const& bytes = m_jpeg->bytes();
    auto decoded = TGZDecodeJPEG(bytes, minWidth, minHeight, std::numeric_limits<std::uint64_t>::max(), 4);
    if (decoded) {
        bitmap = std::move(*decoded);
        return;
    }
    // One that cannot be decoded shows as transparent.
    bitmap = TGZBitmap { m_width, m_height, 4, {} };
    TGZAllocatePixels(bitmap);
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), std::uint8_t(0));
}

std::uint64_t CGImage::decodesSoFar() { return decodes; }

}
