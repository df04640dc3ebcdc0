/*
 * Builds the Objective-C protocol "H5VideoPlayViewDelegate" that a player view reports through,
 * and exposes its optional playback reports separately so another protocol can reuse them. The
 * type strings use the runtime's encoding: for example "v@:@ff" is a void method taking an object
 * and two floats after self and _cmd.
 */
#include "media/playback/video/h5_video_play_view_delegate.h"

namespace h5video {

std::vector<objc::MethodDescription> playbackReportDescriptions()
{
    return {
        { objc::Sel(kPlay), "v@:@", false, true },
        { objc::Sel(kPause), "v@:@", false, true },
        { objc::Sel(kEnded), "v@:@", false, true },
        { objc::Sel(kError), "v@:@@", false, true },
        { objc::Sel(kTimeUpdate), "v@:@ff", false, true },
        { objc::Sel(kBuffering), "v@:@", false, true },
        { objc::Sel(kClickFullScreen), "v@:@", false, true },
        { objc::Sel(kControlsToggle), "v@:@", false, true },
    };
}

objc::Protocol* H5VideoPlayViewDelegateProtocol()
{
    // The static local is set up once, even when called from several threads, so the protocol is
    // created and registered once and every later call returns that same pointer.
    static objc::Protocol* const protocol = [] {
        std::vector<objc::MethodDescription> methods {
            { objc::Sel(kEnterFullScreen), "v@:@q", true, true },
            { objc::Sel(kExitFullScreen), "v@:@", true, true },
            { objc::Sel(kOnLayout), "v@:@", true, true },
        };
        // The shared reports are added after the three entries the header names as required.
        for (auto& report : playbackReportDescriptions())
            methods.push_back(std::move(report));
        auto* made = objc::Protocol::create("H5VideoPlayViewDelegate", std::move(methods));
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
