#pragma once

// The options of one camera call, read from the script's options dictionary over the camera's
// defaults: photos at "1280*720" (their longest side 1280), the rear camera, JPEG, crops resized
// at quality 80, videos compressed, no 0.5 recompression of stills (compressMode 1). The save
// path, the popover's rectangle, whether it was given whole, and the callback id are the base's.
//
// A plain record: made and read on one thread at a time.

#include "media/capture/common/tg_base_option.h"

#include <cstdint>

// The picker's video quality types, handed to it unchanged.
enum class TGCameraResolution : std::int64_t {
    high = 0,
    medium = 1,
    low = 2,
    vga640x480 = 3,
    hd1280x720 = 4,
    qhd960x540 = 5,
};

class TGCameraOption : public TGBaseOption {
    OBJC_CLASS(TGCameraOption, TGBaseOption)
public:
    static constexpr std::int32_t kDefaultQuality = 80;

    static void defineMethods(objc::ClassBuilder<TGCameraOption>&);

    TGCameraOption();

    // "optionWithJSON:": a non-dictionary gives the defaults.
    static Ref<TGCameraOption> optionWithJSON(foundation::Value const& options);

    TGCameraResolution resolution() const { return m_resolution; }
    void setResolution(TGCameraResolution resolution) { m_resolution = resolution; }
    // 0 rear, 1 front.
    std::int64_t cameraDevice() const { return m_cameraDevice; }
    void setCameraDevice(std::int64_t device) { m_cameraDevice = device; }
    // 1 photo, 0 video.
    std::int64_t captureMode() const { return m_captureMode; }
    void setCaptureMode(std::int64_t mode) { m_captureMode = mode; }
    bool isPhoto() const { return m_captureMode == 1; }
    // 1 JPEG, 0 PNG.
    std::int64_t encodingType() const { return m_encodingType; }
    void setEncodingType(std::int64_t type) { m_encodingType = type; }
    bool isJPEG() const { return m_encodingType == 1; }
    // Seconds; 0 for no limit.
    double videoMaximumDuration() const { return m_videoMaximumDuration; }
    void setVideoMaximumDuration(double seconds) { m_videoMaximumDuration = seconds; }

    // The longest side a saved photo is scaled to; 0 keeps its size.
    double longestSide() const;

private:
    void parseOptions(foundation::Value const& options);

    TGCameraResolution m_resolution { TGCameraResolution::hd1280x720 };
    std::int64_t m_cameraDevice { 0 };
    std::int64_t m_captureMode { 1 };
    std::int64_t m_encodingType { 1 };
    double m_videoMaximumDuration { 0 };
};
