#pragma once

// A capture session: inputs (capture devices), outputs and preview layers, and, while it runs,
// the camera of its video input delivering frames on the main loop's clock, 30 a second, at
// the preset's size as the sensor holds them (landscape: 1920 x 1080 for the high preset). The
// camera sees the device's camera folder (camera_sight.h), read when the session starts or its
// configuration changes while it runs. A session without a video input delivers nothing.
//
// Changes between beginConfiguration and commitConfiguration take effect at the commit.
// startRunning may be called from any thread (the platform's blocks; here it returns at once);
// the frames stop at stopRunning.
//
// Threading: any thread.

#include "platform/avfoundation/av_capture_device_input.h"
#include "platform/avfoundation/av_capture_video_data_output.h"
#include "platform/foundation/ns_array.h"
#include "platform/objc/object.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace avfoundation {

class AVCaptureVideoPreviewLayer;
class CameraSight;

inline constexpr char AVCaptureSessionPresetHigh[] = "AVCaptureSessionPresetHigh";
inline constexpr char AVCaptureSessionPresetMedium[] = "AVCaptureSessionPresetMedium";
inline constexpr char AVCaptureSessionPresetLow[] = "AVCaptureSessionPresetLow";
inline constexpr char AVCaptureSessionPresetPhoto[] = "AVCaptureSessionPresetPhoto";
inline constexpr char AVCaptureSessionPreset640x480[] = "AVCaptureSessionPreset640x480";
inline constexpr char AVCaptureSessionPreset1280x720[] = "AVCaptureSessionPreset1280x720";
inline constexpr char AVCaptureSessionPreset1920x1080[] = "AVCaptureSessionPreset1920x1080";

// The sensor frame of a preset; 0 x 0 for a name that is none.
struct CaptureFrameSize {
    int width { 0 };
    int height { 0 };
};
CaptureFrameSize frameSizeOfPreset(std::string const& preset);

class AVCaptureSession : public NSObject {
    OBJC_CLASS(AVCaptureSession, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureSession>&);
    AVCaptureSession();
    ~AVCaptureSession() override;

    static inline constexpr double kFrameInterval = 1.0 / 30;

    std::string sessionPreset() const;
    bool canSetSessionPreset(std::string const& preset) const { return frameSizeOfPreset(preset).width > 0; }
    // A name that is no preset is ignored.
    void setSessionPreset(std::string const& preset);

    Ref<foundation::NSArray> inputs() const;
    // One input per device and one video input in all.
    bool canAddInput(Ref<AVCaptureInput> const&) const;
    void addInput(Ref<AVCaptureInput>);
    void removeInput(Ref<AVCaptureInput> const&);
    Ref<foundation::NSArray> outputs() const;
    bool canAddOutput(Ref<AVCaptureOutput> const&) const;
    void addOutput(Ref<AVCaptureOutput>);
    void removeOutput(Ref<AVCaptureOutput> const&);

    void beginConfiguration();
    void commitConfiguration();

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // The preview layer's side: layers shown the frames, held weakly.
    void addPreviewLayer(AVCaptureVideoPreviewLayer*);

    // Test face: starts and stops so far.
    int startCount() const;

private:
    struct State;
    static void deliverFrame(std::shared_ptr<State> const&, Weak<AVCaptureSession> const&, std::uint64_t run);
    void changed();
    std::shared_ptr<CameraSight> sight();

    std::shared_ptr<State> m_state;
};

}
