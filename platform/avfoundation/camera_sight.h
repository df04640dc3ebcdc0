#pragma once

// What the camera sees: the pictures and films of its folder (DeviceMedia's, the camera's own
// "back" or "front" where there), in name order, then round again: a picture for one second of
// the main loop's clock, a film (.mp4, .mov, .m4v) played once, each frame from its time; a
// grey picture when the folder holds none that reads. A picture or frame is seen as the phone
// is held upright in front of it: at its pixel size (shrunk only to fit) in the middle of a
// grey upright scene of 1080 x 1920, the scene scaled to cover the upright frame when that is
// another size, and the frame lies as the sensor holds it, a quarter turn to the left of
// upright (landscape right).
//
// Made for one frame size. Pictures and films are read when the sight is made; a frame is
// drawn the first time it is seen and kept until the next one is.
// Threading: made on any thread; frameAt is safe from any thread.

#include "platform/avfoundation/camera_film.h"
#include "platform/avfoundation/cm_sample_buffer.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace avfoundation {

class CameraSight {
public:
    // width x height is the sensor frame (landscape: the larger first).
    CameraSight(std::filesystem::path const& folder, int width, int height);

    Ref<CVPixelBuffer> frameAt(double seconds) const;
    // The pictures and films seen (1 for the grey picture).
    std::size_t pictureCount() const;

    static inline constexpr double kSecondsPerPicture = 1;
    // A film is seen up to this many bytes of decoded frames.
    static inline constexpr std::size_t kMaxFilmBytes = std::size_t(256) << 20;
    static inline constexpr std::uint8_t kGrey = 128;
    static inline constexpr int kSceneWidth = 1080;
    static inline constexpr int kSceneHeight = 1920;

private:
    // A picture (one frame at 0) or a film, from `start` on the sight's clock.
    struct Shot {
        double start { 0 };
        double length { 0 };
        std::vector<FilmFrame> frames;
    };

    int m_width { 0 };
    int m_height { 0 };
    std::vector<Shot> m_shots;
    double m_length { 0 };
    Ref<CVPixelBuffer> m_grey;
    mutable std::mutex m_lock;
    mutable Ref<CVPixelBuffer> m_last;
    mutable std::size_t m_lastShot { 0 };
    mutable std::size_t m_lastFrame { 0 };
};

// The picture at its pixel size, shrunk only to fit, centred in the grey scene.
TGZBitmap inScene(TGZBitmap const&);
// The picture scaled to cover width x height, its middle cut out.
TGZBitmap aspectFilled(TGZBitmap const&, int width, int height);

}
