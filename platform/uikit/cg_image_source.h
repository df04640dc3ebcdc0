#pragma once

// An image source over data (the platform's CGImageSource): how many pictures the data holds,
// each as a CGImage, and each one's properties. A GIF holds its frames, each composited as a
// viewer shows it (platform/image/gif_codec.h); its properties are a "{GIF}" dictionary of the
// frame's delay in seconds, "UnclampedDelayTime" as stored and "DelayTime" read as 0.1 below
// 0.011, as viewers play it; a frame without a graphic control block has neither. Other
// pictures we read hold one picture, as stored, and no properties. Data that is no picture,
// and a GIF whose screen has more than image::kMaxPixels pixels, hold none.
//
// Frames are decoded one at a time as they are asked for: asking in order decodes each once and
// holds only the screen; asking for an earlier frame decodes again from the first.
//
// Threading: any thread; calls are one at a time.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/image/gif_codec.h"
#include "platform/objc/object.h"
#include "platform/uikit/cg_image.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

namespace uikit {

inline constexpr char kCGImagePropertyGIFDictionary[] = "{GIF}";
inline constexpr char kCGImagePropertyGIFDelayTime[] = "DelayTime";
inline constexpr char kCGImagePropertyGIFUnclampedDelayTime[] = "UnclampedDelayTime";

class CGImageSource : public NSObject {
    OBJC_CLASS(CGImageSource, NSObject)
public:
    // Null without data.
    static Ref<CGImageSource> createWithData(Ref<foundation::NSData> data);

    CGImageSource() = default;

    std::size_t count() const;
    // Null past the end and for a frame that cannot be decoded.
    Ref<CGImage> imageAtIndex(std::size_t index) const;
    // Null past the end.
    Ref<foundation::NSDictionary> propertiesAtIndex(std::size_t index) const;

    // Test face: the properties answered at the index from now on.
    void injectPropertiesAtIndex(std::size_t index, Ref<foundation::NSDictionary> properties);

private:
    Ref<foundation::NSData> m_data;
    bool m_isGIF { false };
    std::size_t m_count { 0 };
    std::vector<TGZGIFFrame> m_frames;

    mutable std::mutex m_mutex;
    mutable std::optional<TGZGIFReader> m_reader;
    std::map<std::size_t, Ref<foundation::NSDictionary>> m_injected;
};

// The platform's functions over it; the options are not read.
Ref<CGImageSource> CGImageSourceCreateWithData(Ref<foundation::NSData> data, Ref<foundation::NSDictionary> options);
std::size_t CGImageSourceGetCount(CGImageSource* source);
Ref<CGImage> CGImageSourceCreateImageAtIndex(CGImageSource* source, std::size_t index, Ref<foundation::NSDictionary> options);
Ref<foundation::NSDictionary> CGImageSourceCopyPropertiesAtIndex(CGImageSource* source, std::size_t index, Ref<foundation::NSDictionary> options);

}
