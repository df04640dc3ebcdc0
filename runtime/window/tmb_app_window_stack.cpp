/*
 * Keeps the app's page frames as subviews in stacking order, with m_frames as the registry that
 * lookups search, plus a bar and menu view. Show, hide and close change the view at once, then
 * each starts a Transition timed on the main loop for the animation's duration; when it fires, its
 * finish step posts notifications and plugin hooks, or for a close removes and tears down the
 * frames, and its end callbacks get true. A transition that is superseded or cancelled never runs
 * its finish step, and its end callbacks are posted with false. Closing frames are marked at once
 * so most lookups skip them, though they stay in m_frames until finished. Native views and webview
 * groups are kept in lists keyed by id.
 */
#include "runtime/window/tmb_app_window_stack.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/objc/class_builder.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/pluginhost/plugin_hooks.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_menu_view.h"
#include "runtime/window/tmb_core_animation.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/nview_layout.h"
#include "runtime/window/tmb_nview.h"
#include "runtime/window/tmb_webview_group.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBAppWindowStack)

// One running show, hide or close. Close transitions collect the callbacks of later closes.
struct TMBAppWindowStack::Transition {
    // Weak, so a pending transition does not keep a frame alive.
    Weak<TMBCoreAppFrame> frame;
    // Set only for close transitions, so a second close of the same frame can find the running one
    // and join it.
    bool closing { false };
    std::function<void()> finish;
    std::vector<TMBFrameAnimationEnd> onEnd;
    // Cancelling it stops the timed task from firing.
    dispatch::TaskHandle handle;
};

namespace {

// Posted rather than called, so the callback runs after the current call returns and never
// re-enters its caller; an empty callback is dropped.
void postEnd(TMBFrameAnimationEnd onEnd, bool finished)
{
    if (onEnd)
        dispatch::MainLoop::main().post([onEnd = std::move(onEnd), finished] { onEnd(finished); });
}

}

void TMBAppWindowStack::defineMethods(objc::ClassBuilder<TMBAppWindowStack>& b)
{
    b.method("getFrameByID:", &TMBAppWindowStack::getFrameByID);
    b.method("getFrameByIDWithOutClosing:", &TMBAppWindowStack::getFrameByIDWithOutClosing);
    b.method("getFrameByName:", &TMBAppWindowStack::getFrameByName);
    b.method("recoveryCrashWebview", &TMBAppWindowStack::recoveryCrashWebview);
    b.method("getTopWebview", &TMBAppWindowStack::getTopWebview);
    b.method("getNativeViewById:", &TMBAppWindowStack::getNativeViewById);
    b.method("layoutNView:", &TMBAppWindowStack::layoutNView);
    b.method("delayShowFrame:", &TMBAppWindowStack::delayShowFrame);
    b.method("isBarHidden", &TMBAppWindowStack::isBarHidden);
    b.method("setBarVisble:", &TMBAppWindowStack::setBarVisble);
    b.method("getBarRect", &TMBAppWindowStack::getBarRect);
    b.method("dismissMenu", &TMBAppWindowStack::dismissMenu);
    b.property("showMenuStore", &TMBAppWindowStack::showMenuStore, &TMBAppWindowStack::setShowMenuStore);
    // The casts pick one overload each, since setFrame, hideFrame, closeFrame and showFrame are
    // overloaded.
    b.method("setFrame:visiable:", static_cast<void (TMBAppWindowStack::*)(Ref<TMBCoreAppFrame>, bool)>(&TMBAppWindowStack::setFrame));
    b.method("hideFrame:withAnitype:withDuration:",
        static_cast<void (TMBAppWindowStack::*)(Ref<TMBCoreAppFrame>, std::string const&, double)>(&TMBAppWindowStack::hideFrame));
    b.method("closeFrame:withAnitype:withDuration:",
        static_cast<void (TMBAppWindowStack::*)(Ref<TMBCoreAppFrame>, std::string const&, double)>(&TMBAppWindowStack::closeFrame));
    b.method("showFrame:withAnitype:withDuration:withAssignFrame:withBehindFrame:withDelegate:withContext:",
        static_cast<void (TMBAppWindowStack::*)(Ref<TMBCoreAppFrame>, std::string const&, double, Ref<TMBCoreAppFrame>,
            Ref<TMBCoreAppFrame>, Ref<NSObject>, Ref<NSObject>)>(&TMBAppWindowStack::showFrame));
}

TMBAppWindowStack::TMBAppWindowStack()
    : m_bar(objc::make<uikit::UIView>())
    , m_menu(objc::make<TMBAppMenuView>())
{
    // Bar starts zero wide and hidden.
    m_bar->setFrame({ { 0, 0 }, { 0, kBarHeight } });
    m_bar->setBackgroundColor(uikit::UIColor::colorWithWhite(0.97, 1));
    m_bar->setHidden(true);
    m_menu->setHidden(true);
    addSubview(m_bar);
    addSubview(m_menu);
}

TMBAppWindowStack::~TMBAppWindowStack()
{
    // Stops pending finish steps; their end callbacks are not run.
    for (auto const& transition : m_transitions)
        transition->handle.cancel();
}

Ref<TMBAppWindowStack> TMBAppWindowStack::create(std::shared_ptr<TMBPluginCatalogue const> catalogue, std::filesystem::path wwwPath)
{
    auto stack = objc::make<TMBAppWindowStack>();
    stack->m_catalogue = std::move(catalogue);
    stack->m_wwwPath = std::move(wwwPath);
    return stack;
}

std::vector<Ref<NSObject>> TMBAppWindowStack::livePlugins() const
{
    std::vector<Ref<NSObject>> plugins;
    for (auto const& frame : m_frames) {
        // m_frames still holds closing frames until they are finished, so their plugins are
        // included too.
        auto own = frame->pluginHost().plugins();
        plugins.insert(plugins.end(), own.begin(), own.end());
    }
    return plugins;
}

void TMBAppWindowStack::sendToPlugins(objc::Sel hook) const { runtime::sendHook(livePlugins(), hook); }

void TMBAppWindowStack::sendToPlugins(objc::Sel hook, Ref<NSObject> const& argument) const
{
    runtime::sendHook(livePlugins(), hook, argument);
}

Ref<TMBCoreAppFrame> TMBAppWindowStack::createFrame(std::string frameID, int kind, Ref<TMBCoreAppFrame> opener)
{
    VX_CHECK_MAIN_THREAD();
    // An empty id gets a fresh UUID.
    if (frameID.empty())
        frameID = foundation::NSUUID::UUID()->UUIDString();
    // Any frame already registered under the id, closing or not, makes creation fail with null.
    if (getFrameByID(frameID))
        return nullptr;
    auto frame = TMBCoreAppFrame::create(m_catalogue, m_wwwPath, std::move(frameID), kind);
    frame->setOpener(opener);
    frame->setAppContext(m_appContext.lock());
    frame->setPathContext(m_pathContext);
    // Explicit page roots win; otherwise the www path is the single root; with neither, the frame
    // keeps its own.
    if (!m_pageRoots.empty())
        frame->setPageRoots(m_pageRoots);
    else if (!m_wwwPath.empty())
        frame->setPageRoots({ m_wwwPath });
    // Created hidden and sized to the stack; showFrame makes it visible.
    frame->setHidden(true);
    frame->setFrame(bounds());
    frame->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    addSubview(frame);
    raiseBarAndMenu();
    m_frames.push_back(frame);
    return frame;
}

Ref<TMBCoreAppFrame> TMBAppWindowStack::getFrameByID(std::string const& frameID) const
{
    for (auto const& frame : m_frames) {
        if (frame->frameID() == frameID)
            return frame;
    }
    return nullptr;
}

Ref<TMBCoreAppFrame> TMBAppWindowStack::getFrameByIDWithOutClosing(std::string const& frameID) const
{
    auto frame = getFrameByID(frameID);
    return frame && !frame->isClosing() ? frame : nullptr;
}

Ref<TMBCoreAppFrame> TMBAppWindowStack::getFrameByName(std::string const& name) const
{
    // An empty name never matches, so unnamed frames are never found by name.
    if (name.empty())
        return nullptr;
    for (auto const& frame : m_frames) {
        if (!frame->isClosing() && frame->viewName() == name)
            return frame;
    }
    return nullptr;
}

std::vector<Ref<TMBCoreAppFrame>> TMBAppWindowStack::allFrames() const
{
    std::vector<Ref<TMBCoreAppFrame>> open;
    for (auto const& frame : m_frames) {
        if (!frame->isClosing())
            open.push_back(frame);
    }
    return open;
}

std::vector<Ref<TMBCoreAppFrame>> TMBAppWindowStack::getDisplayFrames() const
{
    std::vector<Ref<TMBCoreAppFrame>> shown;
    // Walks subviews rather than m_frames because stacking order follows bringSubviewToFront and
    // insertSubviewBelowSubview; the last frame found is the topmost visible one.
    for (auto const& view : subviews()) {
        auto frame = objc::ref_cast<TMBCoreAppFrame>(view);
        if (frame && !frame->isHidden() && !frame->isClosing())
            shown.push_back(frame);
    }
    return shown;
}

Ref<TMBCoreAppFrame> TMBAppWindowStack::getTopWebview() const
{
    auto shown = getDisplayFrames();
    return shown.empty() ? nullptr : shown.back();
}

bool TMBAppWindowStack::isAnimating(TMBCoreAppFrame const* frame) const
{
    return std::any_of(m_transitions.begin(), m_transitions.end(),
        [frame](auto const& transition) { return transition->frame.lock().get() == frame; });
}

void TMBAppWindowStack::begin(Ref<TMBCoreAppFrame> const& frame, TMBFrameAnimation const& animation,
    std::function<void()> finish, TMBFrameAnimationEnd onEnd)
{
    // A later show or hide takes the frame over from a running one.
    std::erase_if(m_transitions, [&](auto const& running) {
        // Only one transition per frame: the running one is cancelled, its finish step dropped and
        // its end callbacks posted with false.
        if (running->frame.lock() != frame)
            return false;
        running->handle.cancel();
        for (auto& end : running->onEnd)
            postEnd(std::move(end), false);
        return true;
    });
    auto transition = std::make_shared<Transition>();
    transition->frame = frame;
    transition->finish = std::move(finish);
    if (onEnd)
        transition->onEnd.push_back(std::move(onEnd));
    // The delay is the animation's duration, zero when the animation is instant.
    double const delay = animation.isInstant() ? 0 : animation.duration;
    transition->handle = dispatch::MainLoop::main().postDelayed(delay,
        [stack = Weak<TMBAppWindowStack>(this), weakTransition = std::weak_ptr<Transition>(transition)] {
            auto self = stack.lock();
            auto ended = weakTransition.lock();
            // The stack may be gone, or the transition erased by a later one or by closeAllFrames;
            // then the task does nothing.
            if (!self || !ended)
                return;
            // Removed before finish runs, so the finish step and end callbacks see the frame as no
            // longer animating and may start a new transition.
            std::erase(self->m_transitions, ended);
            ended->finish();
            for (auto& end : ended->onEnd)
                end(true);
        });
    // Always pushed last; closeFrame depends on this to mark the close transition.
    m_transitions.push_back(std::move(transition));
}

void TMBAppWindowStack::showFrame(Ref<TMBCoreAppFrame> frame) { showFrame(std::move(frame), { "none", 0 }); }

void TMBAppWindowStack::showFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd)
{
    VX_CHECK_MAIN_THREAD();
    // A frame that is closing, or an object that is not the one registered under its id, is
    // refused and its end callback gets false.
    if (!frame || frame->isClosing() || getFrameByID(frame->frameID()) != frame) {
        postEnd(std::move(onEnd), false);
        return;
    }
    frame->loadPendingPage();
    frame->setHidden(false);
    // Already a subview: brought to the top of the stack; otherwise added, which also puts it on
    // top.
    if (frame->superview().get() == this)
        bringSubviewToFront(frame);
    else
        addSubview(frame);
    raiseBarAndMenu();
    begin(frame, animation, [stack = Weak<TMBAppWindowStack>(this), frame] {
        auto self = stack.lock();
        // The notification is posted even when the stack is gone; plugin hooks need the stack's
        // frames.
        foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameShowNotificationKey, frame);
        if (self)
            self->sendToPlugins("onAppFrameDidShow:", frame);
    }, std::move(onEnd));
}

void TMBAppWindowStack::hideFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd)
{
    VX_CHECK_MAIN_THREAD();
    if (!frame || frame->isClosing() || getFrameByID(frame->frameID()) != frame) {
        postEnd(std::move(onEnd), false);
        return;
    }
    // Hidden at once; the hide notification and hook come only after the animation's time.
    frame->setHidden(true);
    begin(frame, animation, [stack = Weak<TMBAppWindowStack>(this), frame] {
        auto self = stack.lock();
        foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameHideNotificationKey, frame);
        if (self)
            self->sendToPlugins("onAppFrameDidHidden:", frame);
    }, std::move(onEnd));
}

void TMBAppWindowStack::showFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration,
    Ref<TMBCoreAppFrame>, Ref<TMBCoreAppFrame> behindFrame, Ref<NSObject> delegate, Ref<NSObject> context)
{
    VX_CHECK_MAIN_THREAD();
    TMBFrameAnimationEnd onEnd;
    if (delegate) {
        // The delegate is held weakly; when it is gone by the end, nothing is reported.
        TMBCoreAnimation::Instance()->trackDelegate(delegate.get());
        onEnd = [delegate = Weak<NSObject>(delegate), frame, context](bool finished) {
            if (auto alive = delegate.lock())
                TMBCoreAnimation::Instance()->animationDidEnd(alive.get(), frame, finished, context);
        };
    }
    showFrame(frame, { aniType, duration }, std::move(onEnd));
    // Showing brought the frame to the top, so it is then moved just below behindFrame when both
    // are this stack's subviews: with stack order A, B then showing C behind A gives C, A, B.
    if (frame && behindFrame && behindFrame != frame && frame->superview().get() == this && behindFrame->superview().get() == this)
        insertSubviewBelowSubview(frame, behindFrame);
}

void TMBAppWindowStack::hideFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration)
{
    VX_CHECK_MAIN_THREAD();
    hideFrame(std::move(frame), TMBFrameAnimation { aniType, duration });
}

void TMBAppWindowStack::closeFrame(Ref<TMBCoreAppFrame> frame, std::string const& aniType, double duration)
{
    VX_CHECK_MAIN_THREAD();
    closeFrame(std::move(frame), TMBFrameAnimation { aniType, duration });
}

// True while the frame is still loading.
bool TMBAppWindowStack::delayShowFrame(Ref<TMBCoreAppFrame> frame) const { return frame && frame->isLoading(); }

void TMBAppWindowStack::setFrame(Ref<TMBCoreAppFrame> frame, bool visible)
{
    // Closing frames keep their hidden state.
    if (frame && !frame->isClosing())
        frame->setHidden(!visible);
}

void TMBAppWindowStack::animationWithWebview(foundation::Value const& webview, foundation::Value const&,
    Ref<NSObject> delegate, Ref<NSObject> context)
{
    // The webview is either its id string or an object with "id".
    std::string const id = webview.isString() ? webview.asString() : webview["id"].asString();
    auto frame = getFrameByIDWithOutClosing(id);
    if (!frame || !delegate)
        return;
    TMBCoreAnimation::Instance()->trackDelegate(delegate.get());
    // Reports the end to the delegate on a later main loop turn with finished true, carrying the
    // frame's view UUID at the time of the call.
    dispatch::MainLoop::main().post([delegate = Weak<NSObject>(delegate), id, uuid = frame->viewUUID(), context] {
        if (auto alive = delegate.lock())
            TMBCoreAnimation::Instance()->webViewAnimationDidEnd(alive.get(), id, uuid, true, context);
    });
}

void TMBAppWindowStack::dragWebview(std::string const& webviewId, foundation::Value options, foundation::Value bindWebview,
    foundation::Value triggerWebview, foundation::Value callbackId)
{
    // Only recorded here.
    m_dragRequests.push_back({ webviewId, std::move(options), std::move(bindWebview), std::move(triggerWebview), std::move(callbackId) });
}

namespace {

// The frame and, depth first, its children that are not closing yet.
void collectClosing(Ref<TMBCoreAppFrame> const& frame, std::vector<Ref<TMBCoreAppFrame>>& into)
{
    // Parent first, then children depth first: A with children B and C, where B has child D, gives
    // A, B, D, C.
    into.push_back(frame);
    for (auto const& child : frame->children())
        collectClosing(child, into);
}

}

void TMBAppWindowStack::closeFrame(Ref<TMBCoreAppFrame> frame, TMBFrameAnimation animation, TMBFrameAnimationEnd onEnd)
{
    VX_CHECK_MAIN_THREAD();
    // A frame not registered under its id gets false posted.
    if (!frame || getFrameByID(frame->frameID()) != frame) {
        postEnd(std::move(onEnd), false);
        return;
    }
    // Already closing: the callback joins the running close so it gets that close's result; if no
    // close transition is running, false is posted.
    if (frame->isClosing()) {
        for (auto const& running : m_transitions) {
            if (running->closing && running->frame.lock() == frame) {
                if (onEnd)
                    running->onEnd.push_back(std::move(onEnd));
                return;
            }
        }
        postEnd(std::move(onEnd), false);
        return;
    }
    std::vector<Ref<TMBCoreAppFrame>> closing;
    collectClosing(frame, closing);
    // All are marked before any will-close hook runs, so hooks and lookups already see the whole
    // subtree as closing.
    for (auto const& doomed : closing)
        doomed->markClosing();
    for (auto const& doomed : closing)
        frameWillClose(doomed);
    // When the time is up, every collected frame is finished in the collected order.
    begin(frame, animation, [stack = Weak<TMBAppWindowStack>(this), closing] {
        if (auto self = stack.lock()) {
            for (auto const& doomed : closing)
                self->finishClose(doomed);
        }
    }, std::move(onEnd));
    // begin pushed this transition last, so back() is it.
    m_transitions.back()->closing = true;
}

void TMBAppWindowStack::frameWillClose(Ref<TMBCoreAppFrame> const& frame)
{
    if (m_frameWillClose)
        m_frameWillClose(frame->frameID());
    sendToPlugins("onAppFrameWillClose:", frame);
}

void TMBAppWindowStack::finishClose(Ref<TMBCoreAppFrame> const& frame)
{
    // A frame already removed, for example by closeAllFrames, is ignored, so finishing twice does
    // nothing.
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        return;
    std::erase(m_frames, frame);
    // Removed from the registry and the view, detached from its parent and announced before
    // tearDown, which runs last.
    frame->removeFromSuperview();
    frame->setParent(nullptr);
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameDidCloseNotificationKey, frame);
    frame->tearDown();
}

void TMBAppWindowStack::recoveryCrashWebview()
{
    for (auto const& frame : allFrames())
        frame->recoverPageIfGone();
}

void TMBAppWindowStack::closeAllFrames()
{
    VX_CHECK_MAIN_THREAD();
    // Copied because finishClose erases from m_frames during the loop.
    auto closing = m_frames;
    for (auto const& frame : closing) {
        // Frames already closing have had their will-close calls and are only finished below.
        if (frame->isClosing())
            continue;
        frame->markClosing();
        frameWillClose(frame);
    }
    // Every transition goes, show and hide ones included: their finish steps never run and their
    // end callbacks get false.
    auto transitions = std::move(m_transitions);
    m_transitions.clear();
    for (auto const& transition : transitions) {
        transition->handle.cancel();
        for (auto& end : transition->onEnd)
            postEnd(std::move(end), false);
    }
    for (auto const& frame : closing)
        finishClose(frame);
}

void TMBAppWindowStack::appendNView(Ref<TMBNView> view, std::string const& viewId)
{
    if (!view)
        return;
    view->setViewId(viewId);
    // The stack is set as the view's tracker and registers it under the id.
    view->setTracker(Ref<TMBAppWindowStack>(this));
    // The owner is set only when none was given, so an owner set earlier is kept.
    if (view->belongTo() == TMBNViewOwnerNone)
        view->setBelongTo(TMBNViewOwnerWindowStack);
    for (auto& [id, kept] : m_nviews) {
        // A view registered under the same id is replaced in place, keeping its position in the
        // list.
        if (id == viewId) {
            kept = std::move(view);
            return;
        }
    }
    m_nviews.emplace_back(viewId, std::move(view));
}

Ref<TMBNView> TMBAppWindowStack::getNativeViewById(std::string const& viewId) const
{
    // The stack's own views are searched first, then each frame's in m_frames order, closing
    // frames included.
    for (auto const& [id, view] : m_nviews) {
        if (id == viewId)
            return view;
    }
    for (auto const& frame : m_frames) {
        if (auto view = objc::ref_cast<TMBNView>(frame->nviewForKey(viewId)))
            return view;
    }
    return nullptr;
}

bool TMBAppWindowStack::removeNView(TMBNView const* view)
{
    // Matched by identity, not by id; answers whether any entry was removed.
    return std::erase_if(m_nviews, [view](auto const& entry) { return entry.second.get() == view; }) > 0;
}

std::vector<Ref<TMBNView>> TMBAppWindowStack::allNViews() const
{
    std::vector<Ref<TMBNView>> views;
    for (auto const& entry : m_nviews)
        views.push_back(entry.second);
    return views;
}

Ref<TMBWebviewGroup> TMBAppWindowStack::createWebviewGroup(foundation::Value::Dictionary styles, std::string const& groupID,
    std::vector<Ref<TMBCoreAppFrame>> const& frames)
{
    auto group = TMBWebviewGroup::create(groupID, std::move(styles), frames);
    // A group with the same id is replaced; the new one goes last.
    std::erase_if(m_groups, [&](auto const& existing) { return existing->groupID() == groupID; });
    m_groups.push_back(group);
    return group;
}

Ref<TMBWebviewGroup> TMBAppWindowStack::getWebviewGroupByID(std::string_view groupID) const
{
    for (auto const& group : m_groups) {
        if (group->groupID() == groupID)
            return group;
    }
    return nullptr;
}

bool TMBAppWindowStack::appendWebviewGroup(std::string_view groupID, std::string_view parentFrameID)
{
    auto group = getWebviewGroupByID(groupID);
    auto parent = getFrameByIDWithOutClosing(std::string(parentFrameID));
    if (!group || !parent)
        return false;
    auto const members = group->frames();
    // Refused when the parent or any of its ancestors is a member, since that would make a frame
    // its own ancestor: with members B and C, appending under C, or under a child of B, fails.
    for (auto above = parent; above; above = above->parent()) {
        if (std::find(members.begin(), members.end(), above) != members.end())
            return false;
    }
    // Every member gets the parent; each member's earlier parent is replaced.
    for (auto const& frame : members)
        frame->setParent(parent);
    return true;
}

void TMBAppWindowStack::removeFrameFromParent(Ref<TMBCoreAppFrame> frame)
{
    if (frame)
        frame->setParent(nullptr);
}

