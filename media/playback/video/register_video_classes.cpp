/*
 * Registers the video player classes, the classes they build on and their delegate protocols with
 * the object runtime. The movie player classes and the progress indicator come first, and each
 * delegate protocol comes before the view class that uses it.
 */
#include "media/playback/video/register_video_classes.h"

#include "media/playback/video/h5_video_context.h"
#include "media/playback/video/h5_video_play_view.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/tg_video.h"
#include "media/playback/video/video_play_view.h"
#include "media/playback/video/wx_h5_video_play_view.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/movieplayer/register_movieplayer_classes.h"
#include "platform/objc/registry.h"
#include "platform/progressview/progress_indicator_view.h"

namespace media {

void registerVideoClasses()
{
    // The movie player and progress indicator classes are registered before the video views that
    // are built on them.
    movieplayer::registerMoviePlayerClasses();
    objc::registerClass<progressview::ProgressIndicatorView>();
    // Called for its side effect: it brings the delegate protocol into being before the play view
    // class is registered.
    h5video::H5VideoPlayViewDelegateProtocol();
    objc::registerClass<VideoPlayView>();
    objc::registerClass<H5VideoPlayView>();
    objc::registerClass<H5VideoContext>();
    objc::registerClass<TGVideo>();
    wxh5video::WXH5VideoPlayViewDelegateProtocol();
    objc::registerClass<WXH5VideoPlayView>();
}

}
