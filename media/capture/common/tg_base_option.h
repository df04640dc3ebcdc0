#pragma once

// The options every camera and gallery call shares: where the output goes, the popover's
// anchor, the crop settings, the JPEG quality, the compression mode and the animation.
// Construction leaves the defaults a call starts from; parse fills the output path and, for a
// caller that marked the rectangle usable first, the anchor.
//
// Script numbers land in 32-bit fields clamped to their range (NaN gives 0), never wrapped.
// A plain record: made and read on one thread at a time.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <optional>
#include <string>

// Which images a pick answers.
enum class TGCompressMode : std::int64_t {
    compressedOnly = 0,
    originalOnly = 1,
    // The picker offers the original toggle.
    userChooses = 2,
};

class TGBaseOption : public NSObject {
    OBJC_CLASS(TGBaseOption, NSObject)
public:
    // By name: "savePath" and "setSavePath:" (an empty text for none), "videoCompress",
    // "cropWidth", "cropHeight" and "resize" with their setters.
    static void defineMethods(objc::ClassBuilder<TGBaseOption>&);

    static constexpr char kDefaultSavePath[] = "_doc/gallery_temp/";

    // Crop mode: a crop dictionary and a crop of at least 1 x 1.
    bool isCropMode() const { return m_crop.isDictionary() && m_cropWidth >= 1 && m_cropHeight >= 1; }

    // "parse:withStaffRect:": savePath from "filename" (a non-empty string, else the default
    // folder); then left, top, width and height, each a number (its 32-bit value) or a
    // measurement against the staff's width or height. A measurement that cannot be read
    // clears rectValid and leaves its coordinate; other values leave theirs. rect takes the
    // result only while rectValid holds.
    virtual void parse(foundation::Value const& options, CGRect staffRect);

    std::optional<std::string> const& savePath() const { return m_savePath; }
    void setSavePath(std::optional<std::string> path) { m_savePath = std::move(path); }
    CGRect rect() const { return m_rect; }
    void setRect(CGRect rect) { m_rect = rect; }
    bool rectValid() const { return m_rectValid; }
    void setRectValid(bool valid) { m_rectValid = valid; }
    std::optional<std::string> const& callbackId() const { return m_callbackId; }
    void setCallbackId(std::optional<std::string> id) { m_callbackId = std::move(id); }
    bool animation() const { return m_animation; }
    void setAnimation(bool animation) { m_animation = animation; }
    std::int32_t cropWidth() const { return m_cropWidth; }
    void setCropWidth(std::int32_t width) { m_cropWidth = width; }
    std::int32_t cropHeight() const { return m_cropHeight; }
    void setCropHeight(std::int32_t height) { m_cropHeight = height; }
    // Percent, not clamped.
    std::int32_t quality() const { return m_quality; }
    void setQuality(std::int32_t quality) { m_quality = quality; }
    bool resize() const { return m_resize; }
    void setResize(bool resize) { m_resize = resize; }
    bool saveToAlbum() const { return m_saveToAlbum; }
    void setSaveToAlbum(bool save) { m_saveToAlbum = save; }
    // The script's "crop" dictionary as it came; null when none.
    foundation::Value const& crop() const { return m_crop; }
    void setCrop(foundation::Value crop) { m_crop = std::move(crop); }
    bool videoCompress() const { return m_videoCompress; }
    void setVideoCompress(bool compress) { m_videoCompress = compress; }
    TGCompressMode compressMode() const { return m_compressMode; }
    void setCompressMode(TGCompressMode mode) { m_compressMode = mode; }

private:
    std::optional<std::string> m_savePath;
    CGRect m_rect {};
    bool m_rectValid { false };
    std::optional<std::string> m_callbackId;
    bool m_animation { true };
    std::int32_t m_cropWidth { 0 };
    std::int32_t m_cropHeight { 0 };
    std::int32_t m_quality { 0 };
    bool m_resize { false };
    bool m_saveToAlbum { false };
    foundation::Value m_crop;
    bool m_videoCompress { false };
    TGCompressMode m_compressMode { TGCompressMode::compressedOnly };
};
