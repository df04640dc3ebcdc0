#pragma once

// The page component's player view: the player view (video_play_view.h) itself, in the page
// variant (page_player_variant.h), its own placed view. Its context makes it with init and
// sends creatWithFrame:withSetting:withStyles:; it reports through WXH5VideoPlayViewDelegate
// (wx_h5_video_play_view_delegate.h).
//
// Its own: no runtime initialiser and no page hooks (no layout hook, no hiding); autoplay
// whenever it moves into or out of a superview while nothing has played since the last reset;
// leaving full screen puts its container back among the container's superview's subviews at
// the index the delegate answers, once the turn is undone.
//
// Threading: main thread only. Lifetime: its context owns it.

#include "media/playback/video/video_play_view.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"

class WXH5VideoPlayView : public VideoPlayView {
    OBJC_CLASS(WXH5VideoPlayView, VideoPlayView)
public:
    static void defineMethods(objc::ClassBuilder<WXH5VideoPlayView>&);

    WXH5VideoPlayView() = default;

    // "creatWithFrame:withSetting:withStyles:": clips to its bounds, takes the frame and a black
    // background, then builds itself from the record. The styles are not used.
    void creatWithFrame(CGRect frame, Ref<WXH5VideoPlaySetting> setting, Ref<NSObject> styles);
    Ref<WXH5VideoPlaySetting> setting() const { return m_setting; }

    void didMoveToSuperview() override;

private:
    Ref<WXH5VideoPlaySetting> m_setting;
};
