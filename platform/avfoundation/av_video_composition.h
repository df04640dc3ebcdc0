#pragma once

// A video composition as a record: the size its pictures are rendered at, the length of a
// frame and its instructions, each a time range of the movie with the transform its track's
// pictures are laid out by. The export sessions here do not render through one: they lay a
// track out by its own preferred transform already.
//
// A plain record: made and read on one thread at a time.

#include "platform/avfoundation/cm_time.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <vector>

namespace avfoundation {

struct AVVideoCompositionInstruction {
    CMTimeRange timeRange {};
    int trackID { 0 };
    CGAffineTransform transform {};
};

class AVMutableVideoComposition : public NSObject {
    OBJC_CLASS(AVMutableVideoComposition, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVMutableVideoComposition>&) { }
    AVMutableVideoComposition() = default;

    CGSize renderSize() const { return m_renderSize; }
    void setRenderSize(CGSize size) { m_renderSize = size; }
    CMTime frameDuration() const { return m_frameDuration; }
    void setFrameDuration(CMTime duration) { m_frameDuration = duration; }
    std::vector<AVVideoCompositionInstruction> const& instructions() const { return m_instructions; }
    void setInstructions(std::vector<AVVideoCompositionInstruction> instructions) { m_instructions = std::move(instructions); }

private:
    CGSize m_renderSize {};
    CMTime m_frameDuration {};
    std::vector<AVVideoCompositionInstruction> m_instructions;
};

}
