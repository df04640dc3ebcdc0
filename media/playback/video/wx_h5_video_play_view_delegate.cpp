/*
 * Creates the WXH5VideoPlayViewDelegate protocol once, in a function-local static, and registers
 * it with the runtime. Later calls return the same pointer. Its method list holds four full-screen
 * entries, then the shared playback reports, then clickEvent.
 */
#include "media/playback/video/wx_h5_video_play_view_delegate.h"

#include "media/playback/video/h5_video_play_view_delegate.h"

namespace wxh5video {

objc::Protocol* WXH5VideoPlayViewDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        // Only the exit entry's type encoding returns q (a long), which is the index the view
        // re-inserts its container at. The other entries return void.
        std::vector<objc::MethodDescription> methods {
            { objc::Sel(h5video::kEnterFullScreen), "v@:@q", true, true },
            { objc::Sel(kEnterFullScreenNoDelay), "v@:@q", true, true },
            { objc::Sel(h5video::kExitFullScreen), "q@:@", true, true },
            { objc::Sel(kExitFullScreenNoDelay), "v@:@q", true, true },
        };
        for (auto& report : h5video::playbackReportDescriptions())
            methods.push_back(std::move(report));
        methods.push_back({ objc::Sel(kClick), "v@:", false, true });
        auto* made = objc::Protocol::create("WXH5VideoPlayViewDelegate", std::move(methods));
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
