#pragma once

// A view that runs comment cells across itself by a play time it asks its data source for
// (comment_overlay_protocols.h). Life: made with a frame and a configuration; prepared once
// with the initial comments (an empty list reports prepared, and tells the delegate, at once;
// a non-empty one on the next main-loop turn); then played and stopped at will.
//
// While playing it reads the play time on every display frame. A waiting comment whose time
// has come enters at the right edge in the first row where it overlaps no cell ahead of it
// during its whole crossing, moves left at the speed that takes it out in the configuration's
// display duration, and leaves; one that finds no free row waits, and one whose display time
// has passed before it could enter is dropped. A cell off screen goes back to the reuse pool.
// Stopping clears the cells on screen; comments not yet due keep waiting. Cells are ordered by
// z-index among themselves (higher in front). Play times that go backwards take the cells
// ahead of the new time off the screen.
//
// Data source and delegate are held weakly. Test face: shownComments(), waitingComments(),
// isPrepared(), isPlaying().
//
// Threading: main thread only, with a main loop installed.

#include "platform/danmaku/comment_cell.h"
#include "platform/danmaku/comment_item.h"
#include "platform/danmaku/comment_overlay_configuration.h"
#include "platform/dispatch/display_link.h"
#include "platform/uikit/ui_view.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace objc {
class Class;
}

namespace danmaku {

class CommentOverlayView : public uikit::UIView {
    OBJC_CLASS(CommentOverlayView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<CommentOverlayView>&);

    // A null configuration stands for the default one.
    static Ref<CommentOverlayView> create(CGRect frame, Ref<CommentOverlayConfiguration> configuration);
    CommentOverlayView();
    ~CommentOverlayView() override;

    Ref<CommentOverlayConfiguration> configuration() const { return m_configuration; }
    Ref<NSObject> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(Ref<NSObject> dataSource) { m_dataSource = dataSource; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // False for a class that is not a CommentCell; a later registration replaces an earlier one.
    bool registerCellClass(objc::Class* cellClass, std::string const& identifier);
    // A cell from the pool, sent prepareForReuse, or a new one of the registered class; null
    // when nothing is registered under the identifier.
    Ref<CommentCell> reusableCellWithIdentifier(std::string const& identifier);

    void prepareWithComments(std::vector<Ref<CommentItem>> comments);
    // Does nothing until prepared.
    void play();
    void stop();
    // Queues a comment; with renderNow a playing overlay places it at once instead of on its
    // next frame.
    void sendComment(Ref<CommentItem> comment, bool renderNow);

    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_link != nullptr; }

    struct ShownComment {
        Ref<CommentItem> comment;
        Ref<CommentCell> cell;
        std::size_t row;
        // The play time at which it entered.
        double enteredAt;
        CGFloat width;
    };
    std::vector<ShownComment> const& shownComments() const { return m_shown; }
    std::vector<Ref<CommentItem>> const& waitingComments() const { return m_waiting; }

private:
    void finishPreparing();
    void queue(Ref<CommentItem> comment);
    void refresh();
    void retireFinished(double playTime);
    void enterDueComments(double playTime);
    bool tryToEnter(Ref<CommentItem> const& comment, double playTime);
    // The first row the comment can enter now without overlapping, or rowCount().
    std::size_t freeRow(CGFloat width, double playTime) const;
    std::size_t rowCount() const;
    void place(ShownComment const& shown, double playTime);
    void insertByZIndex(Ref<CommentCell> const& cell);
    void retire(ShownComment const& shown);

    Ref<CommentOverlayConfiguration> m_configuration;
    Weak<NSObject> m_dataSource;
    Weak<NSObject> m_delegate;
    std::map<std::string, objc::Class*> m_cellClasses;
    std::map<std::string, std::vector<Ref<CommentCell>>> m_reusePool;
    // In time order; equal times in the order sent.
    std::vector<Ref<CommentItem>> m_waiting;
    std::vector<ShownComment> m_shown;
    bool m_prepared { false };
    bool m_refreshing { false };
    std::unique_ptr<dispatch::DisplayLink> m_link;
};

}
