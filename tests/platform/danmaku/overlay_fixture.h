#pragma once

// An overlay 300 x 90 points (three rows of 30), five seconds per crossing, with an owner that
// answers its questions: the play time it is told, the width each test comment asks for, and a
// "cell" cell showing the comment's text at the comment's z-index.

#include "platform/danmaku/comment_overlay_view.h"
#include "tests/support/main_loop_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace danmakutest {

class TestComment : public danmaku::CommentItem {
    OBJC_CLASS(TestComment, danmaku::CommentItem)
public:
    std::string text;
    CGFloat width { 100 };
    uikit::NSInteger zIndex { 0 };
};

class FakeOwner : public NSObject {
    OBJC_CLASS(FakeOwner, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<FakeOwner>&);

    float playTime(Ref<danmaku::CommentOverlayView>) { return time; }
    CGFloat width(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView>);
    Ref<danmaku::CommentCell> cell(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView> overlay);
    void didPrepare(Ref<danmaku::CommentOverlayView>) { ++preparedNotices; }

    float time { 0 };
    int preparedNotices { 0 };
};

class OverlayFixture : public testsupport::MainLoopFixture {
protected:
    static constexpr CGRect frame { { 0, 0 }, { 300, 90 } };

    OverlayFixture();

    void prepareAndPlay();
    Ref<TestComment> send(std::string text, double time, CGFloat width = 100, bool renderNow = false);
    // Sets the play time and lets at least one display frame run.
    void at(double playTime);
    std::vector<std::string> textsOnScreen() const;
    std::optional<danmaku::CommentOverlayView::ShownComment> shown(std::string const& text) const;

    Ref<FakeOwner> owner;
    Ref<danmaku::CommentOverlayView> overlay;
};

}
