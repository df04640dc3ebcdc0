/*
 * Wires a comment overlay to a fake owner that serves as both its data source and its delegate, so
 * tests drive it only by setting a play time and stepping the main loop. The constructor registers
 * the danmaku classes, builds a timed-mode overlay, attaches the owner and registers the reusable
 * "cell" class. send() files a test comment and at() moves the owner's reported time, then runs
 * the loop. textsOnScreen() and shown() read back what the overlay reports as shown, and they
 * identify cells by label text.
 */
#include "tests/platform/danmaku/overlay_fixture.h"

#include "platform/danmaku/comment_overlay_protocols.h"
#include "platform/danmaku/register_danmaku_classes.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(danmakutest::TestComment)
OBJC_DEFINE_CLASS(danmakutest::FakeOwner)

namespace danmakutest {

// Declares both protocol conformances and binds each overlay selector to a member, so the
// overlay's calls reach these C++ methods.
void FakeOwner::defineMethods(objc::ClassBuilder<FakeOwner>& b)
{
    b.conformsTo(danmaku::commentOverlayDataSourceProtocol());
    b.conformsTo(danmaku::commentOverlayDelegateProtocol());
    b.method(danmaku::playTimeSelector, &FakeOwner::playTime);
    b.method(danmaku::widthSelector, &FakeOwner::width);
    b.method(danmaku::cellSelector, &FakeOwner::cell);
    b.method(danmaku::didPrepareSelector, &FakeOwner::didPrepare);
}

// A comment of any class other than TestComment gets width 0.
CGFloat FakeOwner::width(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView>)
{
    auto test = objc::ref_cast<TestComment>(comment);
    return test ? test->width : 0;
}

// Dequeues from the "cell" registration made in the constructor. Text and z-index are copied only
// when both the cast and the dequeue succeed; otherwise the cell, possibly null, is returned
// unchanged.
Ref<danmaku::CommentCell> FakeOwner::cell(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView> overlay)
{
    auto cell = overlay->reusableCellWithIdentifier("cell");
    if (auto test = objc::ref_cast<TestComment>(comment); test && cell) {
        cell->textLabel()->setText(test->text);
        cell->setZIndex(test->zIndex);
    }
    return cell;
}

OverlayFixture::OverlayFixture()
{
    danmaku::registerDanmakuClasses();
    owner = objc::make<FakeOwner>();
    overlay = danmaku::CommentOverlayView::create(frame,
        danmaku::CommentOverlayConfiguration::withMode(danmaku::CommentOverlayModeTimed));
    // The overlay keeps the owner only weakly (see OwnerIsHeldWeakly), so the fixture's owner
    // field is what keeps it alive.
    overlay->setDataSource(owner);
    overlay->setDelegate(owner);
    overlay->registerCellClass(danmaku::CommentCell::staticClass(), "cell");
}

void OverlayFixture::prepareAndPlay()
{
    // An empty list is prepared at once, so the play() right after it is not ignored as
    // play-before-preparation would be.
    overlay->prepareWithComments({});
    overlay->play();
}

Ref<TestComment> OverlayFixture::send(std::string text, double time, CGFloat width, bool renderNow)
{
    auto comment = objc::make<TestComment>();
    comment->text = std::move(text);
    comment->width = width;
    comment->setTime(time);
    overlay->sendComment(comment, renderNow);
    return comment;
}

void OverlayFixture::at(double playTime)
{
    // The time is set before advancing, so every frame in the 0.05 s step sees it; the float cast
    // means the overlay reads a rounded time.
    owner->time = static_cast<float>(playTime);
    loop.advance(0.05);
}

std::vector<std::string> OverlayFixture::textsOnScreen() const
{
    std::vector<std::string> texts;
    // Entries come in the order shownComments() reports them, and the tests compare against that
    // order.
    for (auto const& shown : overlay->shownComments())
        texts.push_back(shown.cell->textLabel()->text());
    return texts;
}

std::optional<danmaku::CommentOverlayView::ShownComment> OverlayFixture::shown(std::string const& text) const
{
    // Answers the first cell whose label matches; the tests give each comment a distinct text.
    for (auto const& shown : overlay->shownComments())
        if (shown.cell->textLabel()->text() == text)
            return shown;
    return std::nullopt;
}

}
