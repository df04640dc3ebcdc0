#pragma once

// The scrolling comments over a video player. The manager lays a comment overlay over its host
// (the player view, which owns the manager), runs the clock that gives the overlay its play
// time, and turns each comment sent to it into a DemoDanmakuModel and, when it comes into view,
// a DemoDanmakuCell.
//
// The clock ticks every 0.1 s from the first play that finds the overlay prepared until
// destroy, whatever the video or the overlay does: progressValue rises by 1/1200 per tick and
// falls back to 0 as soon as it exceeds 120, and the play time is progressValue * 120, so it
// counts the clock's seconds and starts again after 4 hours. A comment sent with a delay of d
// seconds is due at the play time of sending + 0.5 + d.
//
// The running clock holds the manager, as a scheduled timer holds its target: destroy releases
// it, after which manager, overlay and host can be freed.
//
// Threading: main thread only (calls, the clock, the overlay's questions).

#include "media/playback/danmaku/demo_danmaku_model.h"
#include "platform/danmaku/comment_cell.h"
#include "platform/danmaku/comment_item.h"
#include "platform/danmaku/comment_overlay_view.h"
#include "platform/dispatch/timer.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_view.h"

#include <string>

class H5DanmakuManager : public NSObject {
    OBJC_CLASS(H5DanmakuManager, NSObject)
public:
    static constexpr double kTickInterval = 0.1;
    static constexpr double kTickStep = 1.0 / 1200;
    static constexpr double kProgressLimit = 120;
    // Seconds between sending a comment with no delay and its coming into view.
    static constexpr double kLeadTime = 0.5;
    static constexpr CGFloat kFontSize = 20;
    static constexpr uikit::NSInteger kOwnCommentZIndex = 30;
    static constexpr char kCellIdentifier[] = "cell";

    static void defineMethods(objc::ClassBuilder<H5DanmakuManager>&);

    H5DanmakuManager() = default;

    // Keeps the host weakly.
    Ref<H5DanmakuManager> initWithView(Ref<uikit::UIView> host);

    // Builds the overlay over the host's bounds, once; it is prepared at once and starts playing.
    void prepareDanmakus();
    // Only once the overlay is prepared: it plays, and the clock starts if it has not yet.
    void play();
    // The overlay stops and clears its comments; the clock keeps running.
    void pause();
    void destroy();
    // Delay in seconds from the usual half second.
    void sendDanmaku(std::string const& text, Ref<uikit::UIColor> color, float time);
    void sendDanmaku(std::string const& text, Ref<uikit::UIColor> color);
    void onTimeCount();

    // The overlay's data source and delegate.
    float playTimeForOverlay(Ref<danmaku::CommentOverlayView> overlay);
    CGFloat widthOfComment(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView> overlay);
    Ref<danmaku::CommentCell> cellShowingComment(Ref<danmaku::CommentItem> comment,
        Ref<danmaku::CommentOverlayView> overlay);
    void overlayDidFinishPreparing(Ref<danmaku::CommentOverlayView> overlay);

    Ref<uikit::UIView> hostedView() const { return m_hostedView.lock(); }
    Ref<danmaku::CommentOverlayView> danmakuView() const { return m_danmakuView; }
    double progressValue() const { return m_progressValue; }
    float playTime() const { return static_cast<float>(m_progressValue * kProgressLimit); }
    bool isClockRunning() const { return m_timer.isValid(); }

protected:
    // The class of the comments' cells and a new comment's model (a copy of the manager uses
    // its own).
    virtual objc::Class* cellClass() const;
    virtual Ref<DemoDanmakuModel> makeModel() const;

private:
    Weak<uikit::UIView> m_hostedView;
    Ref<danmaku::CommentOverlayView> m_danmakuView;
    dispatch::Timer m_timer;
    double m_progressValue { 0 };
};
