/*
 * Implements the script player's context: the selectors it answers, building the player view and
 * its clear container, keeping the container where the runtime lays the view out, listener
 * registration, teardown and the return from full screen. The view reports to this context as its
 * delegate. The context keeps the view inside m_hostedView and sizes it to the container's bounds,
 * with m_hostedFrame caching that rectangle. Events leave through m_sink, which is taken from
 * m_listeners at construction.
 */
#include "media/playback/video/h5_video_context.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

using foundation::Value;
using namespace uikit;

OBJC_DEFINE_CLASS(H5VideoContext)

void H5VideoContext::defineMethods(objc::ClassBuilder<H5VideoContext>& b)
{
    b.method("setHostedView:", &H5VideoContext::setHostedView);
    b.method("setFrame:", &H5VideoContext::setFrame);
    // Adds the report selectors that every context answers, from the base class.
    defineReports(b);
    b.method("setHidden:", &H5VideoContext::setHidden);
    b.method("destroy", &H5VideoContext::destroy);
    b.method("setListener:forEvt:forWebviewId:", &H5VideoContext::setListener);
    b.method(h5video::kExitFullScreen, &H5VideoContext::playerViewExitFullScreen);
    b.method(h5video::kOnLayout, &H5VideoContext::onLayout_);
    b.conformsTo(h5video::H5VideoPlayViewDelegateProtocol());
}

// m_sink is declared after m_listeners, so it is initialised after it and sink() is called on a
// fully built listener set; reordering the fields would break this.
H5VideoContext::H5VideoContext(TGPlugin& plugin)
    : m_listeners(plugin, { .perEvent = runtime::EventListeners::PerEvent::One })
    , m_sink(m_listeners.sink())
{
}

// Runs the same teardown as an explicit destroy(); the m_destroyed guard makes the second call
// return early.
H5VideoContext::~H5VideoContext() { destroy(); }

Ref<H5VideoContext> H5VideoContext::initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, Value::Dictionary styles)
{
    m_videoPlayView = objc::make<H5VideoPlayView>()->initWithFrame(frame, std::move(setting), std::move(styles));
    m_videoPlayView->setDelegate(Ref<NSObject>(this));
    m_hostedView = objc::make<UIView>();
    m_hostedView->setBackgroundColor(UIColor::clearColor());
    // False means the container has not yet been put in the runtime's superview; onLayout_ does
    // that once.
    m_isfist = false;
    m_hostedFrame = frame;
    return Ref<H5VideoContext>(this);
}

void H5VideoContext::setHostedView(Ref<UIView> host)
{
    if (!host)
        return;
    // Detaches the view first, so it ends up only inside the container and not also where it was.
    if (m_videoPlayView->superview())
        m_videoPlayView->removeFromSuperview();
    host->addSubview(m_hostedView);
    m_hostedView->addSubview(m_videoPlayView);
    // The container takes the view's frame in the host, and the view then fills the container from
    // the origin: a view at (10,20,300,200) leaves the container at (10,20,300,200) and the view
    // at (0,0,300,200).
    m_hostedView->setFrame(m_videoPlayView->frame());
    m_hostedFrame = { {}, m_hostedView->bounds().size };
    m_videoPlayView->setFrame(m_hostedFrame);
}

void H5VideoContext::onLayout_(Ref<NSObject>)
{
    auto superview = m_videoPlayView->superview();
    // Runs at most once, and only when the runtime has placed the view directly in some other
    // superview. The container is inserted at the index of the first H5VideoPlayView found there,
    // so it takes that place in the stacking order.
    if (superview && superview != m_hostedView && !m_isfist) {
        auto const& subviews = superview->subviews();
        for (std::size_t i = 0; i < subviews.size(); ++i) {
            if (!dynamic_cast<H5VideoPlayView*>(subviews[i].get()))
                continue;
            superview->insertSubviewAtIndex(m_hostedView, static_cast<NSInteger>(i));
            // UIKit's addSubview also removes the view from its current superview, so the view
            // moves into the container.
            if (m_hostedView->subviews().empty())
                m_hostedView->addSubview(m_videoPlayView);
            m_isfist = true;
            break;
        }
    }
    // The runtime laid the view out where it keeps it: the container takes that place.
    m_hostedView->setFrame(m_videoPlayView->frame());
    m_hostedFrame = { {}, m_hostedView->bounds().size };
    m_videoPlayView->setFrame(m_hostedFrame);
    // Re-lays the bars for the new size through doBottomBarConstraint, which also leaves them
    // hidden.
    m_videoPlayView->updateLayout();
}

void H5VideoContext::setFrame(CGRect frame)
{
    // Unlike onLayout_, the given frame goes to the container and the view is fitted to the
    // container's bounds.
    m_hostedView->setFrame(frame);
    m_hostedFrame = { {}, frame.size };
    m_videoPlayView->setFrame(m_hostedFrame);
    m_videoPlayView->updateLayout();
}

// Hides the player view itself, not the container, and lets the inner player react.
void H5VideoContext::setHidden(bool hidden) { m_videoPlayView->qn_setHidden(hidden); }

void H5VideoContext::setListener(std::string const& callbackId, std::string const& event, std::string const& webviewId)
{
    // A registration without a callback still takes the earlier one's place.
    if (callbackId.empty())
        m_listeners.remove(event);
    else
        m_listeners.add(event, callbackId, webviewId.empty() ? m_webviewId : webviewId);
}

bool H5VideoContext::belongsTo(std::string const& frameID) const
{
    // A match on the page id comes first; otherwise the view's parent frame id is compared, and an
    // empty parent never matches.
    if (m_webviewId == frameID)
        return true;
    return m_videoPlayView && !m_videoPlayView->parent().empty() && m_videoPlayView->parent() == frameID;
}

void H5VideoContext::destroy()
{
    // Runs once: a second call, including the one from the destructor, returns here, and a context
    // whose initWithFrame never ran has no view to tear down.
    if (m_destroyed || !m_videoPlayView)
        return;
    m_destroyed = true;
    // The app window would otherwise keep a view placed through it for good.
    m_videoPlayView->removeFormUIStrack();
    m_videoPlayView->destroy();
    // The view's exit from full screen went to this context; make sure the engine is back.
    leaveEngineFullScreen();
    // The view leaves whatever superview holds it, whether the container or a full-screen host,
    // and then the container leaves the page.
    m_videoPlayView->removeFromSuperview();
    m_hostedView->removeFromSuperview();
}

// Full screen.

void H5VideoContext::playerViewExitFullScreen(Ref<NSObject>)
{
    // After destroy the view stays out of the container, but the engine still leaves full screen
    // and the exit is still reported.
    if (!m_destroyed)
        placeViewInContainer();
    leaveEngineFullScreen();
    reportExit();
}

void H5VideoContext::placeViewInContainer()
{
    m_videoPlayView->removeFromSuperview();
    m_hostedView->addSubview(m_videoPlayView);
    // The view enters the container at once; only its frame change to the container's bounds is
    // animated, over the bar animation time.
    UIView::animateWithDuration(VideoPlayView::kBarAnimation, [this] {
        m_hostedFrame = { {}, m_hostedView->bounds().size };
        m_videoPlayView->setFrame(m_hostedFrame);
        m_hostedView->layoutIfNeeded();
    });
}

// Events.

void H5VideoContext::sendEvt(std::string const& name, std::optional<Value> const& params)
{
    // Missing parameters become an empty dictionary; parameters that are present are sent in their
    // dictionary form.
    m_sink.sendEvent(name, Value(params ? params->asDictionary() : Value::Dictionary {}));
}
