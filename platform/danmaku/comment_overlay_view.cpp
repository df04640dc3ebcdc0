/*
 * Runs comment cells across the view. Queued items wait in time order in m_waiting, and each
 * display-link tick calls refresh, which reads the play time from the data source, retires cells
 * whose crossing has ended, moves due comments onto free rows and repositions every shown cell.
 * Cells come from the data source, which normally takes them through reusableCellWithIdentifier
 * from the per-identifier pool that retire refills. play needs prepareWithComments to have
 * finished, and stop drops the link and pools every shown cell while leaving waiting comments
 * queued.
 */
#include "platform/danmaku/comment_overlay_view.h"

#include "platform/danmaku/comment_overlay_protocols.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

#include <algorithm>
#include <cmath>
#include <limits>

OBJC_DEFINE_CLASS(danmaku::CommentOverlayView)

namespace danmaku {

void CommentOverlayView::defineMethods(objc::ClassBuilder<CommentOverlayView>& b)
{
    b.property("configuration", &CommentOverlayView::configuration);
    b.property("dataSource", &CommentOverlayView::dataSource, &CommentOverlayView::setDataSource);
    b.property("delegate", &CommentOverlayView::delegate, &CommentOverlayView::setDelegate);
    b.method("registerCellClass:identifier:", &CommentOverlayView::registerCellClass);
    b.method("reusableCellWithIdentifier:", &CommentOverlayView::reusableCellWithIdentifier);
    b.method("play", &CommentOverlayView::play);
    b.method("stop", &CommentOverlayView::stop);
    b.method("sendComment:renderNow:", &CommentOverlayView::sendComment);
}

// The constructor already made a default configuration; it is replaced only when one is given, so
// m_configuration is not left null.
Ref<CommentOverlayView> CommentOverlayView::create(CGRect frame, Ref<CommentOverlayConfiguration> configuration)
{
    auto view = objc::make<CommentOverlayView>();
    view->setFrame(frame);
    if (configuration)
        view->m_configuration = std::move(configuration);
    return view;
}

CommentOverlayView::CommentOverlayView()
    : m_configuration(objc::make<CommentOverlayConfiguration>())
{
}

CommentOverlayView::~CommentOverlayView() = default;

bool CommentOverlayView::registerCellClass(objc::Class* cellClass, std::string const& identifier)
{
    // A null class, or one not descending from CommentCell, is refused.
    if (!cellClass || !cellClass->isSubclassOfClass(CommentCell::staticClass()))
        return false;
    m_cellClasses[identifier] = cellClass;
    return true;
}

Ref<CommentCell> CommentOverlayView::reusableCellWithIdentifier(std::string const& identifier)
{
    // Pooled cells come back last in, first out and are sent prepareForReuse; a new instance is
    // made only when the pool is empty.
    if (auto pool = m_reusePool.find(identifier); pool != m_reusePool.end() && !pool->second.empty()) {
        auto cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto registered = m_cellClasses.find(identifier);
    if (registered == m_cellClasses.end())
        return nullptr;
    // Stamping the identifier on a new cell is what lets retire return it to this identifier's
    // pool later.
    auto cell = objc::ref_cast<CommentCell>(registered->second->newInstance());
    if (cell)
        cell->setReuseIdentifier(identifier);
    return cell;
}

void CommentOverlayView::prepareWithComments(std::vector<Ref<CommentItem>> comments)
{
    bool hasInitial = false;
    for (auto& comment : comments) {
        if (comment) {
            queue(std::move(comment));
            hasInitial = true;
        }
    }
    if (!hasInitial) {
        finishPreparing();
        return;
    }
    // The posted task holds the view weakly, so a view destroyed before the next turn is not
    // touched and never reports prepared.
    dispatch::MainLoop::main().post([weak = Weak<CommentOverlayView>(this)] {
        if (auto self = weak.lock())
            self->finishPreparing();
    });
}

void CommentOverlayView::finishPreparing()
{
    // The flag is set before the delegate hears, so a delegate that calls play from
    // overlayDidFinishPreparing finds the overlay ready.
    m_prepared = true;
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(didPrepareSelector))
        objc::send(delegate, didPrepareSelector, Ref<CommentOverlayView>(this));
}

void CommentOverlayView::play()
{
    // A second play while a link exists is ignored so one link drives refresh; the first frame is
    // drawn at once instead of waiting for the link's first tick.
    if (!m_prepared || m_link)
        return;
    m_link = std::make_unique<dispatch::DisplayLink>([this](double) { refresh(); });
    refresh();
}

void CommentOverlayView::stop()
{
    // Resetting the link makes isPlaying false; each shown cell leaves the view and goes back to
    // its pool, while m_waiting is kept.
    m_link.reset();
    for (auto const& shown : m_shown)
        retire(shown);
    m_shown.clear();
}

void CommentOverlayView::sendComment(Ref<CommentItem> comment, bool renderNow)
{
    if (!comment)
        return;
    queue(std::move(comment));
    // Without renderNow, or when not playing, the comment waits for the next refresh.
    if (renderNow && isPlaying())
        refresh();
}

void CommentOverlayView::queue(Ref<CommentItem> comment)
{
    // upper_bound puts the new comment after every waiting one of equal time; e.g. inserting time
    // 2 into times 1, 2, 3 places it between the existing 2 and the 3.
    auto const at = std::upper_bound(m_waiting.begin(), m_waiting.end(), comment->time(),
        [](double time, Ref<CommentItem> const& waiting) { return time < waiting->time(); });
    m_waiting.insert(at, std::move(comment));
}

void CommentOverlayView::refresh()
{
    auto dataSource = m_dataSource.lock();
    // m_refreshing blocks reentry: a data-source call below may send a comment with renderNow, and
    // that nested refresh returns at once instead of working on lists being changed.
    if (m_refreshing || !dataSource || !dataSource->respondsToSelector(playTimeSelector))
        return;
    m_refreshing = true;
    // The protocol answers a float, widened to double for the timing arithmetic.
    double const playTime = objc::send<float>(dataSource, playTimeSelector, Ref<CommentOverlayView>(this));
    retireFinished(playTime);
    enterDueComments(playTime);
    for (auto const& shown : m_shown)
        place(shown, playTime);
    m_refreshing = false;
}

void CommentOverlayView::retireFinished(double playTime)
{
    double const duration = m_configuration->displayDuration();
    // A cell is finished when its crossing time is used up or when the play time has gone back
    // before its entry; with a 5 s duration, a cell entered at 10 is retired at play time 15 or at
    // 9.
    auto const finished = [&](ShownComment const& shown) {
        double const elapsed = playTime - shown.enteredAt;
        return elapsed < 0 || elapsed >= duration;
    };
    for (auto const& shown : m_shown)
        if (finished(shown))
            retire(shown);
    // Cells are retired first and erased after, by the same test, so each removed entry has had
    // its cell pooled.
    std::erase_if(m_shown, finished);
}

void CommentOverlayView::enterDueComments(double playTime)
{
    double const duration = m_configuration->displayDuration();
    // Every comment timed at or before the play time is due.
    auto const dueEnd = std::upper_bound(m_waiting.begin(), m_waiting.end(), playTime,
        [](double time, Ref<CommentItem> const& waiting) { return time < waiting->time(); });
    // Taken out first: the data source may send comments while it makes cells.
    std::vector<Ref<CommentItem>> due(m_waiting.begin(), dueEnd);
    m_waiting.erase(m_waiting.begin(), dueEnd);
    for (auto& comment : due) {
        // A due comment still inside its display window tries to enter; one finding no row goes
        // back into the queue for a later frame, and one a full duration or more behind is
        // dropped. With a 5 s duration at play time 12, a comment timed 8 enters or waits, one
        // timed 7 is discarded.
        if (playTime - comment->time() < duration && !tryToEnter(comment, playTime))
            queue(std::move(comment));
    }
}

// Answers false when the comment has to wait for a row.
bool CommentOverlayView::tryToEnter(Ref<CommentItem> const& comment, double playTime)
{
    auto dataSource = m_dataSource.lock();
    // Answering true without showing anything drops the comment when the data source cannot give
    // widths or cells, rather than holding it forever.
    if (!dataSource || !dataSource->respondsToSelector(widthSelector) || !dataSource->respondsToSelector(cellSelector))
        return true;
    Ref<CommentOverlayView> self(this);
    // Negative widths from the data source are clamped to zero.
    CGFloat const width = std::max<CGFloat>(0, objc::send<CGFloat>(dataSource, widthSelector, comment, self));
    std::size_t const row = freeRow(width, playTime);
    if (row == rowCount())
        return false;
    auto cell = objc::send<Ref<CommentCell>>(dataSource, cellSelector, comment, self);
    // A null cell drops the comment; answering true keeps it out of the queue.
    if (!cell)
        return true;
    // The comment enters at the current play time, not its own time, so place starts it at the
    // right edge; it is framed before it joins the subviews.
    ShownComment shown { comment, cell, row, playTime, width };
    place(shown, playTime);
    insertByZIndex(cell);
    m_shown.push_back(std::move(shown));
    return true;
}

std::size_t CommentOverlayView::rowCount() const
{
    // A height of any size or sign stays off the integer conversion.
    double const rows = std::floor(bounds().size.height / m_configuration->rowHeight());
    // Writing the test as !(rows >= 1) also sends NaN here; e.g. a 100-point view with 30-point
    // rows gives floor(3.33) = 3 rows, a 20-point view still one.
    if (!(rows >= 1))
        return 1;
    constexpr auto most = std::numeric_limits<std::size_t>::max();
    // Counts too large for size_t are capped at its maximum.
    return rows < static_cast<double>(most) ? static_cast<std::size_t>(rows) : most;
}

// A row is free when the comment that entered it last has fully come in from the right edge
// and will be out at the left before the new one reaches it there. Cells move linearly, so
// checking both ends of the crossing is enough; comments before the last are further ahead.
// With n comments shown, one of the first n + 1 rows holds none: the rows looked at are bounded
// by the comments on screen, not by how tall the view is.
std::size_t CommentOverlayView::freeRow(CGFloat width, double playTime) const
{
    double const duration = m_configuration->displayDuration();
    CGFloat const viewWidth = bounds().size.width;
    std::size_t const rows = rowCount();
    // Only the first min(rows, shown + 1) rows are examined; last holds, for each, the shown
    // comment that entered it latest, ties going to the one later in m_shown.
    std::vector<ShownComment const*> last(std::min(rows, m_shown.size() + 1), nullptr);
    for (auto const& shown : m_shown)
        if (shown.row < last.size() && (!last[shown.row] || last[shown.row]->enteredAt <= shown.enteredAt))
            last[shown.row] = &shown;
    for (std::size_t row = 0; row < last.size(); ++row) {
        ShownComment const* ahead = last[row];
        if (!ahead)
            return row;
        // travelled is how far the ahead cell's left edge has moved from the right edge: with a
        // 300-point view, a 60-point cell, a 5 s duration and 1 s elapsed, it is 1/5 × 360 = 72,
        // at least 60, so that cell is fully in.
        double const travelled = (playTime - ahead->enteredAt) / duration * (viewWidth + ahead->width);
        bool const fullyIn = travelled >= ahead->width;
        // The one ahead leaves at enteredAt + duration; this one reaches the left edge after
        // duration * viewWidth / (viewWidth + width).
        bool const outFirst = (ahead->enteredAt + duration - playTime) * (viewWidth + width) <= duration * viewWidth;
        if (fullyIn && outFirst)
            return row;
    }
    // No examined row qualifies, so rowCount() tells the caller the comment must wait.
    return rows;
}

void CommentOverlayView::place(ShownComment const& shown, double playTime)
{
    CGFloat const viewWidth = bounds().size.width;
    CGFloat const rowHeight = m_configuration->rowHeight();
    // x runs linearly from viewWidth at entry to minus the width at the end of the duration; a
    // 300-point view and 60-point cell halfway through give 300 − 0.5 × 360 = 120. The row index
    // times the row height gives y.
    double const progress = (playTime - shown.enteredAt) / m_configuration->displayDuration();
    CGFloat const x = viewWidth - progress * (viewWidth + shown.width);
    shown.cell->setFrame({ { x, static_cast<CGFloat>(shown.row) * rowHeight }, { shown.width, rowHeight } });
}

// The cells among the subviews stay in z-index order, back to front.
void CommentOverlayView::insertByZIndex(Ref<CommentCell> const& cell)
{
    // The new cell goes just below the first cell with a strictly higher z-index, so among equal
    // z-indices later cells sit in front; with none higher it is added on top. Subviews that are
    // not cells are skipped.
    for (auto const& subview : subviews()) {
        auto const other = objc::ref_cast<CommentCell>(subview);
        if (other && other->zIndex() > cell->zIndex()) {
            insertSubviewBelowSubview(cell, subview);
            return;
        }
    }
    addSubview(cell);
}

void CommentOverlayView::retire(ShownComment const& shown)
{
    shown.cell->removeFromSuperview();
    // Only cells whose identifier is registered are pooled; others are just removed from the view.
    if (m_cellClasses.contains(shown.cell->reuseIdentifier()))
        m_reusePool[shown.cell->reuseIdentifier()].push_back(shown.cell);
}

}
