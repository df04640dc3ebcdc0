/*
 * Builds the camera's pixel buffers and sample buffers, and registers a few of their methods by
 * name with the object runtime. withBitmap turns RGB or RGBA pixels into opaque BGRA and passes
 * them to withBGRA, which keeps the bytes behind a shared pointer to const. rgbaBitmap swaps the
 * channels back for a rectangle, and create pairs a pixel buffer with its presentation time.
 */
#include "platform/avfoundation/cm_sample_buffer.h"

#include "platform/objc/class_builder.h"

#include <algorithm>

namespace avfoundation {

OBJC_DEFINE_CLASS(CVPixelBuffer)
OBJC_DEFINE_CLASS(CMSampleBuffer)

void CVPixelBuffer::defineMethods(objc::ClassBuilder<CVPixelBuffer>& b)
{
    b.method("width", &CVPixelBuffer::width);
    b.method("height", &CVPixelBuffer::height);
    b.method("pixelFormatType", &CVPixelBuffer::pixelFormatType);
}

Ref<CVPixelBuffer> CVPixelBuffer::withBitmap(TGZBitmap const& bitmap)
{
    // The output always has four bytes per pixel, while `from` steps by bitmap.channels; for
    // example, two RGB pixels read 6 bytes and write 8.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    auto const* from = bitmap.pixels.data();
    auto* to = bgra.data();
    for (std::size_t n = 0, count = bgra.size() / 4; n < count; ++n, from += bitmap.channels, to += 4) {
        // Red and blue trade places, and alpha is always set to 255 rather than read, so a source
        // with three channels works too.
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = 255;
    }
    return withBGRA(bitmap.width, bitmap.height, std::move(bgra));
}

Ref<CVPixelBuffer> CVPixelBuffer::withBGRA(int width, int height, std::vector<std::uint8_t> bgra)
{
    auto buffer = objc::make<CVPixelBuffer>();
    buffer->m_width = width;
    buffer->m_height = height;
    buffer->m_bgra = std::make_shared<std::vector<std::uint8_t> const>(std::move(bgra));
    return buffer;
}

TGZBitmap CVPixelBuffer::rgbaBitmap() const { return rgbaBitmap(0, 0, m_width, m_height); }

TGZBitmap CVPixelBuffer::rgbaBitmap(int x, int y, int width, int height) const
{
    TGZBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.channels = 4;
    TGZAllocatePixels(bitmap);
    // A default-constructed buffer has no bytes, so the rectangle comes back as all-zero pixels
    // instead of reading through a null pointer.
    if (!m_bgra) {
        std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), std::uint8_t(0));
        return bitmap;
    }
    auto* to = bitmap.pixels.data();
    for (int row = 0; row < height; ++row) {
        // Nothing here checks bounds, so the rectangle must lie within the buffer. Each row starts
        // (y + row) * m_width + x pixels in; for example, x 2 and y 1 in a buffer 10 wide start at
        // pixel 12, which is byte 48.
        auto const* from = m_bgra->data() + (std::size_t(y + row) * m_width + x) * 4;
        for (int column = 0; column < width; ++column, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            // Unlike withBitmap, this copies alpha across from the stored byte.
            to[3] = from[3];
        }
    }
    return bitmap;
}

void CMSampleBuffer::defineMethods(objc::ClassBuilder<CMSampleBuffer>& b)
{
    b.method("imageBuffer", &CMSampleBuffer::imageBuffer);
}

Ref<CMSampleBuffer> CMSampleBuffer::create(Ref<CVPixelBuffer> pixels, CMTime presentationTime)
{
    auto buffer = objc::make<CMSampleBuffer>();
    buffer->m_pixels = std::move(pixels);
    buffer->m_time = presentationTime;
    return buffer;
}

}
