#pragma once

// A camera frame as capture outputs hand it on: a sample buffer (its presentation time) over a
// pixel buffer of 32-bit BGRA pixels, rows top to bottom, bytesPerRow apart. The pixels are
// immutable once made and shared, so a frame crosses queues without being copied.
//
// Threading: any thread.

#include "platform/avfoundation/cm_time.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace avfoundation {

// 'BGRA', the one format the camera gives.
inline constexpr std::uint32_t kCVPixelFormatType_32BGRA = 0x42475241;
inline constexpr char kCVPixelBufferPixelFormatTypeKey[] = "PixelFormatType";

class CVPixelBuffer : public NSObject {
    OBJC_CLASS(CVPixelBuffer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CVPixelBuffer>&);
    CVPixelBuffer() = default;

    // From straight RGB or RGBA pixels (alpha dropped: camera frames are opaque).
    static Ref<CVPixelBuffer> withBitmap(TGZBitmap const&);
    static Ref<CVPixelBuffer> withBGRA(int width, int height, std::vector<std::uint8_t> bgra);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t bytesPerRow() const { return static_cast<std::size_t>(m_width) * 4; }
    std::uint32_t pixelFormatType() const { return kCVPixelFormatType_32BGRA; }
    std::uint8_t const* baseAddress() const { return m_bgra ? m_bgra->data() : nullptr; }
    // Back to straight RGBA, as the image layer holds pictures: the whole, or the part in a
    // rectangle that lies within the buffer.
    TGZBitmap rgbaBitmap() const;
    TGZBitmap rgbaBitmap(int x, int y, int width, int height) const;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::shared_ptr<std::vector<std::uint8_t> const> m_bgra;
};

class CMSampleBuffer : public NSObject {
    OBJC_CLASS(CMSampleBuffer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CMSampleBuffer>&);
    CMSampleBuffer() = default;
    static Ref<CMSampleBuffer> create(Ref<CVPixelBuffer> pixels, CMTime presentationTime);

    // "CMSampleBufferGetImageBuffer".
    Ref<CVPixelBuffer> const& imageBuffer() const { return m_pixels; }
    CMTime presentationTimeStamp() const { return m_time; }

private:
    Ref<CVPixelBuffer> m_pixels;
    CMTime m_time;
};

}
