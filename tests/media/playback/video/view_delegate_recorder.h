#pragma once

// A player view's delegate for tests: records what the view told it, by selector, with the
// numbers of time updates and the orientation of full screen.

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"

#include <string>
#include <utility>
#include <vector>

namespace videotest {

class ViewDelegateRecorder : public NSObject {
    OBJC_CLASS(ViewDelegateRecorder, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ViewDelegateRecorder>& b)
    {
        b.method(h5video::kEnterFullScreen, &ViewDelegateRecorder::enter);
        b.method(h5video::kExitFullScreen, &ViewDelegateRecorder::exit);
        b.method(h5video::kOnLayout, &ViewDelegateRecorder::layout);
        b.method(h5video::kTimeUpdate, &ViewDelegateRecorder::timeUpdate);
        b.method(h5video::kError, &ViewDelegateRecorder::error);
    }

    ViewDelegateRecorder() = default;

    void enter(Ref<NSObject>, long orientation) { entered.push_back(orientation); }
    void exit(Ref<NSObject>) { ++exits; }
    void layout(Ref<NSObject>) { ++layouts; }
    void timeUpdate(Ref<NSObject>, float current, float total) { updates.emplace_back(current, total); }
    void error(Ref<NSObject>, Ref<NSObject>) { ++errors; }

    std::vector<long> entered;
    int exits { 0 };
    int layouts { 0 };
    int errors { 0 };
    std::vector<std::pair<float, float>> updates;
};

}
