/*
 * Drives the comment overlay over a host view. prepareDanmakus builds and attaches the overlay
 * once, and overlayDidFinishPreparing starts it. play resumes it and starts the repeating timer
 * whose ticks advance m_progressValue; playTimeForOverlay reports that clock as the overlay's play
 * time. sendDanmaku turns a text into a model from makeModel, timed ahead of the clock, and the
 * overlay later asks widthOfComment and cellShowingComment about it. destroy stops the overlay and
 * drops the timer that held the manager.
 */
#include "media/playback/danmaku/h5_danmaku_manager.h"

#include "media/playback/danmaku/demo_danmaku_cell.h"
#include "media/playback/danmaku/demo_danmaku_model.h"
#include "platform/danmaku/comment_overlay_configuration.h"
#include "platform/danmaku/comment_overlay_protocols.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"

OBJC_DEFINE_CLASS(H5DanmakuManager)

void H5DanmakuManager::defineMethods(objc::ClassBuilder<H5DanmakuManager>& b)
{
    using Manager = H5DanmakuManager;
    // The overlay reaches its questions by selector, so these four bindings are what tie it to the
    // member functions below.
    b.conformsTo(danmaku::commentOverlayDataSourceProtocol());
    b.conformsTo(danmaku::commentOverlayDelegateProtocol());
    b.method("initWithView:", &Manager::initWithView);
    b.method("prepareDanmakus", &Manager::prepareDanmakus);
    b.method("play", &Manager::play);
    b.method("pause", &Manager::pause);
    b.method("destroy", &Manager::destroy);
    // The two overloads need explicit casts so that each selector binds to exactly one member
    // function; the shorter form calls the longer one with no delay.
    b.method("sendDanmaku:withColor:time:",
        static_cast<void (Manager::*)(std::string const&, Ref<uikit::UIColor>, float)>(&Manager::sendDanmaku));
    b.method("sendDanmaku:withColor:",
        static_cast<void (Manager::*)(std::string const&, Ref<uikit::UIColor>)>(&Manager::sendDanmaku));
    b.method("onTimeCount", &Manager::onTimeCount);
    b.method(danmaku::playTimeSelector, &Manager::playTimeForOverlay);
    b.method(danmaku::widthSelector, &Manager::widthOfComment);
    b.method(danmaku::cellSelector, &Manager::cellShowingComment);
    b.method(danmaku::didPrepareSelector, &Manager::overlayDidFinishPreparing);
    b.property("hostedView", &Manager::hostedView);
    b.property("danmakuView", &Manager::danmakuView);
    b.property("progressValue", &Manager::progressValue);
}

Ref<H5DanmakuManager> H5DanmakuManager::initWithView(Ref<uikit::UIView> host)
{
    m_hostedView = host;
    return Ref<H5DanmakuManager>(this);
}

void H5DanmakuManager::prepareDanmakus()
{
    // A second call keeps the existing overlay. A host that is already gone gives a zero frame and
    // an overlay attached to nothing.
    if (m_danmakuView)
        return;
    auto host = m_hostedView.lock();
    auto configuration = danmaku::CommentOverlayConfiguration::withMode(danmaku::CommentOverlayModeTimed);
    m_danmakuView = danmaku::CommentOverlayView::create(host ? host->bounds() : CGRect {}, configuration);
    // The manager serves as both data source and delegate, so the overlay's play time, widths and
    // cells all come from it.
    m_danmakuView->setDataSource(Ref<NSObject>(this));
    m_danmakuView->setDelegate(Ref<NSObject>(this));
    // Touches go to the player view beneath.
    m_danmakuView->setUserInteractionEnabled(false);
    // The class comes from the virtual cellClass, so a subclass gets its own cells from this same
    // setup.
    m_danmakuView->registerCellClass(cellClass(), kCellIdentifier);
    m_danmakuView->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    if (host)
        host->addSubview(m_danmakuView);
    // Prepares with no comments; when preparation finishes, overlayDidFinishPreparing starts
    // playback.
    m_danmakuView->prepareWithComments({});
}

void H5DanmakuManager::play()
{
    // Until preparation has finished, play does nothing, and the clock does not start either.
    if (!m_danmakuView || !m_danmakuView->isPrepared())
        return;
    m_danmakuView->play();
    // The timer is made only once, and later plays keep the running one so ticks never double. It
    // captures a strong reference, which keeps the manager alive until destroy.
    if (!m_timer.isValid())
        m_timer = dispatch::Timer::repeating(kTickInterval, [self = Ref<H5DanmakuManager>(this)] { self->onTimeCount(); });
}

void H5DanmakuManager::pause()
{
    if (m_danmakuView)
        m_danmakuView->stop();
}

void H5DanmakuManager::destroy()
{
    if (m_danmakuView)
        m_danmakuView->stop();
    // Assigning an empty timer also drops the one that held this manager.
    m_timer = dispatch::Timer();
}

void H5DanmakuManager::sendDanmaku(std::string const& text, Ref<uikit::UIColor> color, float time)
{
    if (!m_danmakuView)
        return;
    // Every comment sent from here carries selfFlag, which gives it the raised z-index and the red
    // border colour in cellShowingComment.
    auto model = makeModel();
    model->setSelfFlag(true);
    // Example: at play time 12 with a delay of 2, the comment is due at 12 + 0.5 + 2 = 14.5.
    model->setTime(static_cast<double>(playTime()) + kLeadTime + static_cast<double>(time));
    model->setText(text);
    model->setTextFont(uikit::UIFont::systemFontOfSize(kFontSize));
    model->setTextColor(std::move(color));
    m_danmakuView->sendComment(model, true);
}

objc::Class* H5DanmakuManager::cellClass() const
{
    return DemoDanmakuCell::staticClass();
}

Ref<DemoDanmakuModel> H5DanmakuManager::makeModel() const
{
    return objc::make<DemoDanmakuModel>(0);
}

void H5DanmakuManager::sendDanmaku(std::string const& text, Ref<uikit::UIColor> color)
{
    sendDanmaku(text, std::move(color), 0);
}

void H5DanmakuManager::onTimeCount()
{
    // Each tick adds 1/1200, which moves the play time (progress × 120) on by 0.1. After 1200
    // ticks, or 120 s, progress is 1.0 and the play time is 120.
    m_progressValue += kTickStep;
    // The test is strictly greater-than, so progress can pass 120 slightly before it resets to 0
    // and the play time starts again.
    if (m_progressValue > kProgressLimit)
        m_progressValue = 0;
}

float H5DanmakuManager::playTimeForOverlay(Ref<danmaku::CommentOverlayView>)
{
    return playTime();
}

CGFloat H5DanmakuManager::widthOfComment(Ref<danmaku::CommentItem> comment, Ref<danmaku::CommentOverlayView>)
{
    auto model = objc::ref_cast<DemoDanmakuModel>(comment);
    // A comment of any other type gets zero width.
    if (!model)
        return 0;
    // A throwaway label measures the text without constraint, and one point is added to the fitted
    // width.
    auto measure = objc::make<uikit::UILabel>();
    measure->setFont(model->textFont());
    measure->setText(model->text());
    return measure->sizeThatFits({}).width + 1;
}

Ref<danmaku::CommentCell> H5DanmakuManager::cellShowingComment(Ref<danmaku::CommentItem> comment,
    Ref<danmaku::CommentOverlayView> overlay)
{
    // Without an overlay or a reusable cell this returns null, and a comment of another type gets
    // the cell unconfigured.
    auto cell = overlay ? overlay->reusableCellWithIdentifier(kCellIdentifier) : nullptr;
    auto model = objc::ref_cast<DemoDanmakuModel>(comment);
    if (!cell || !model)
        return cell;
    // Only own comments set the z-index and border colour; for other cells, the border width that
    // prepareForReuse cleared keeps the border hidden.
    if (model->selfFlag()) {
        cell->setZIndex(kOwnCommentZIndex);
        cell->layer()->setBorderColor(uikit::UIColor::redColor());
    }
    auto label = cell->textLabel();
    label->setFont(model->textFont());
    label->setTextColor(model->textColor());
    label->setText(model->text());
    return cell;
}

void H5DanmakuManager::overlayDidFinishPreparing(Ref<danmaku::CommentOverlayView>)
{
    // Playback starts as soon as preparation ends, without waiting for play, but the clock still
    // waits for play.
    if (m_danmakuView)
        m_danmakuView->play();
}
