#pragma once

// A chain of libavfilter filters over one stream's decoded frames, such as "setpts=4*PTS" for
// pictures or "atempo=0.5" for sound. Sound comes out in the format it went in (sample format,
// rate and channels), so what consumes the decoder's frames consumes the filter's alike;
// pictures keep their format, size and time base.
//
// Threading: one thread at a time.

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/foundation/error.h"

#include <functional>
#include <memory>
#include <string>

namespace ffmpeg {

class FrameFilter {
public:
    using Take = std::function<foundation::ErrorOr<void>(AVFrame*)>;

    // For frames of the decoder; pictures' times are in `timeBase`.
    static foundation::ErrorOr<std::unique_ptr<FrameFilter>> create(AVCodecContext const& decoder, AVRational timeBase,
        std::string const& chain);
    ~FrameFilter();
    FrameFilter(FrameFilter const&) = delete;
    FrameFilter& operator=(FrameFilter const&) = delete;

    // Sends a frame in (a null frame ends the stream) and hands `take` every frame that came out.
    foundation::ErrorOr<void> filter(AVFrame* frame, Take const& take);

private:
    FrameFilter() = default;

    AVFilterGraph* m_graph { nullptr };
    AVFilterContext* m_source { nullptr };
    AVFilterContext* m_sink { nullptr };
    Frame m_out;
};

// The chains that stretch a movie's time by `factor` (above 1: slower): its pictures' times,
// and its sound's tempo in steps atempo takes (none below one half), its pitch kept.
std::string stretchedPictures(double factor);
std::string stretchedSound(double factor);

}
