#pragma once

// What the camera sees: the pictures of the device's camera folder (DeviceMedia), in name
// order, each for one second of the main loop's clock and then round again; a grey picture
// when the folder is empty or unnamed. A picture is seen as the phone is held upright in
// front of it: at its pixel size (shrunk only to fit) in the middle of a grey upright scene of
// 1080 x 1920, the scene scaled to cover the upright frame when that is another size, and the
// frame lies as the sensor holds it, a quarter turn to the left of upright (landscape right).
//
// Made for one frame size, which the pictures are fitted to once, when the sight is made.
// Threading: made on any thread; frameAt is safe from any thread.

#include "platform/avfoundation/cm_sample_buffer.h"

#include <filesystem>
#include <vector>

namespace avfoundation {

class CameraSight {
public:
    // width x height is the sensor frame (landscape: the larger first).
    CameraSight(std::filesystem::path const& folder, int width, int height);

    Ref<CVPixelBuffer> frameAt(double seconds) const;
    std::size_t pictureCount() const { return m_frames.size(); }

    static inline constexpr double kSecondsPerPicture = 1;
    static inline constexpr std::uint8_t kGrey = 128;
    static inline constexpr int kSceneWidth = 1080;
    static inline constexpr int kSceneHeight = 1920;

private:
    std::vector<Ref<CVPixelBuffer>> m_frames;
};

// The picture at its pixel size, shrunk only to fit, centred in the grey scene.
TGZBitmap inScene(TGZBitmap const&);
// The picture scaled to cover width x height, its middle cut out.
TGZBitmap aspectFilled(TGZBitmap const&, int width, int height);

}
