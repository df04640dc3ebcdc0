#pragma once

// Renders a movie into a file (AVAssetExportSession) through platform/ffmpeg's transcoder:
// H.264 and AAC in an MPEG-4 file, the only file type offered (AVFileTypeMPEG4). A preset names
// the size: the highest quality keeps the picture's; the others scale it down to fit their
// box, never up, keeping its aspect (sides even; the box turned as the coded picture is):
//   AVAssetExportPresetLowQuality     320 x 240
//   AVAssetExportPresetMediumQuality  480 x 360
//   AVAssetExportPreset640x480, AVAssetExportPreset960x540, AVAssetExportPreset1280x720  their sizes
// The frame rate is the source's (a composition's slowed one; 30 when unknown), the bit rate
// kBitsPerPixel of each frame's pixels. A composition (av_composition.h) is rendered slowed, its
// pictures and sound stretched. shouldOptimizeForNetworkUse puts the index first.
//
// An export runs once, on a queue of the session's own, and calls its completion handler there
// when it has completed, failed (error(), nothing left behind; an output file already there
// fails at once) or been cancelled (cancelExport, from any thread, also before it starts).
//
// Test face: a failure the next export reports instead of rendering; waitUntilDone.
// Threading: set the output before exporting; status, error and cancelExport from any thread.

#include "platform/avfoundation/av_asset.h"
#include "platform/foundation/error.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dispatch {
class SerialQueue;
}

namespace avfoundation {

inline constexpr char AVAssetExportPresetHighestQuality[] = "AVAssetExportPresetHighestQuality";
inline constexpr char AVAssetExportPresetMediumQuality[] = "AVAssetExportPresetMediumQuality";
inline constexpr char AVAssetExportPresetLowQuality[] = "AVAssetExportPresetLowQuality";
inline constexpr char AVAssetExportPreset640x480[] = "AVAssetExportPreset640x480";
inline constexpr char AVAssetExportPreset960x540[] = "AVAssetExportPreset960x540";
inline constexpr char AVAssetExportPreset1280x720[] = "AVAssetExportPreset1280x720";

inline constexpr char AVFileTypeMPEG4[] = "public.mpeg-4";

enum AVAssetExportSessionStatus : long {
    AVAssetExportSessionStatusUnknown = 0,
    AVAssetExportSessionStatusWaiting = 1,
    AVAssetExportSessionStatusExporting = 2,
    AVAssetExportSessionStatusCompleted = 3,
    AVAssetExportSessionStatusFailed = 4,
    AVAssetExportSessionStatusCancelled = 5,
};

class AVAssetExportSession : public NSObject {
    OBJC_CLASS(AVAssetExportSession, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVAssetExportSession>&);

    static constexpr double kBitsPerPixel = 0.15;

    // "exportSessionWithAsset:presetName:": null for an unknown preset, or an asset that is no
    // local file nor a composition of one.
    static Ref<AVAssetExportSession> exportSessionWithAssetPresetName(Ref<AVAsset> asset, std::string const& presetName);

    AVAssetExportSession();
    ~AVAssetExportSession() override;

    Ref<AVAsset> asset() const { return m_asset; }
    std::string const& presetName() const { return m_presetName; }
    Ref<foundation::NSURL> outputURL() const { return m_outputURL; }
    void setOutputURL(Ref<foundation::NSURL> url) { m_outputURL = std::move(url); }
    std::string const& outputFileType() const { return m_outputFileType; }
    void setOutputFileType(std::string type) { m_outputFileType = std::move(type); }
    bool shouldOptimizeForNetworkUse() const { return m_optimizeForNetworkUse; }
    void setShouldOptimizeForNetworkUse(bool optimize) { m_optimizeForNetworkUse = optimize; }

    long status() const { return m_status.load(); }
    Ref<foundation::NSError> error() const;

    // "exportAsynchronouslyWithCompletionHandler:"; a second call does nothing.
    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    void cancelExport();

    // The size a preset gives a picture of the size, before any turn.
    static std::optional<CGSize> presetSize(std::string const& presetName, CGSize natural);

    // Test face: the next export of any session fails with the error, rendering nothing.
    static void failNextExport(foundation::Error error);
    // Blocks until the completion handler has returned (at once when nothing was started).
    void waitUntilDone();
    static void reset();

private:
    void run();
    foundation::ErrorOr<void> render();
    void finish(AVAssetExportSessionStatus status, std::optional<foundation::Error> error);

    Ref<AVAsset> m_asset;
    std::string m_presetName;
    Ref<foundation::NSURL> m_outputURL;
    std::string m_outputFileType;
    bool m_optimizeForNetworkUse { false };
    std::atomic<long> m_status { AVAssetExportSessionStatusUnknown };
    std::atomic<bool> m_cancelled { false };
    std::function<void()> m_handler;
    std::unique_ptr<dispatch::SerialQueue> m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_started { false };
    bool m_finished { false };
    Ref<foundation::NSError> m_error;
};

}
