#include "media/playback/video/h5_video_play_view_delegate.h"

namespace h5video {

objc::Protocol* H5VideoPlayViewDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("H5VideoPlayViewDelegate", {
            { objc::Sel(kEnterFullScreen), "v@:@q", true, true },
            { objc::Sel(kExitFullScreen), "v@:@", true, true },
            { objc::Sel(kOnLayout), "v@:@", true, true },
            { objc::Sel(kPlay), "v@:@", false, true },
            { objc::Sel(kPause), "v@:@", false, true },
            { objc::Sel(kEnded), "v@:@", false, true },
            { objc::Sel(kError), "v@:@@", false, true },
            { objc::Sel(kTimeUpdate), "v@:@ff", false, true },
            { objc::Sel(kBuffering), "v@:@", false, true },
            { objc::Sel(kClickFullScreen), "v@:@", false, true },
            { objc::Sel(kControlsToggle), "v@:@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
