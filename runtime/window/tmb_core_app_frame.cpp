/*
 * A frame is a view that hosts one page's web engine together with its plugin host, window
 * context, key event relay and the views it keeps. create wires plugin host, script host and web
 * engine in that order, with the script host holding the plugin host and frame only weakly. A load
 * goes loadPage, then openPage, which resolves and checks the path and defers runPage to the
 * opener's page turn or the main loop; runPage resets any earlier page and starts the engine, and
 * pageDidLoad posts the outcome. Closing is two steps: markClosing refuses further plugin calls,
 * and tearDown later releases plugins, drops the page instance and closes the engine. m_closing,
 * set by either, silences pending loads and their notifications.
 */
#include "runtime/window/tmb_core_app_frame.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/pluginhost/plugin_hooks.h"
#include "runtime/pluginhost/tmb_plugin_catalogue.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/web/tmb_web_engine_host.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/window/frame_page_elements.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "runtime/window/nview_layout.h"
#include "runtime/window/tmb_key_event_relay.h"
#include "runtime/window/tmb_nview.h"

#include <algorithm>
#include <utility>

OBJC_DEFINE_CLASS(TMBCoreAppFrame)

namespace {

constexpr std::string_view kFileScheme = "file://";

std::string folderURL(std::filesystem::path const& folder)
{
    std::string url = std::string(kFileScheme) + folder.lexically_normal().string();
    if (!url.ends_with('/'))
        url += '/';
    return url;
}

// The page's plugin calls go to the frame's plugin host while it lives.
class FrameScriptHost final : public TMBWebEngineHost {
public:
    // Both links are weak, so the engine's host keeps neither the plugins nor the frame alive.
    FrameScriptHost(std::weak_ptr<TMBPluginHost> plugins, Weak<TMBCoreAppFrame> frame)
        : m_plugins(std::move(plugins))
        , m_frame(std::move(frame))
    {
    }

    foundation::ErrorOr<void> exec(std::string const& plugin, std::string const& action, foundation::Value arguments) override
    {
        // Once the plugin host is gone, calls fail with kPluginHostClosed instead of reaching any
        // plugin.
        auto host = m_plugins.lock();
        if (!host)
            return closed();
        return host->exec(plugin, action, std::move(arguments));
    }

    foundation::ErrorOr<std::optional<foundation::Value>> execSync(std::string const& plugin, std::string const& action,
        foundation::Value arguments) override
    {
        auto host = m_plugins.lock();
        if (!host)
            return closed();
        return host->execSync(plugin, action, std::move(arguments));
    }

    void pageCrashed() override
    {
        if (auto frame = m_frame.lock())
            frame->recoverPage();
    }

    void pageTitleChanged(std::string const& title) override
    {
        if (auto frame = m_frame.lock())
            frame->setDocTitle(title);
    }

    // A frame that has gone answers false.
    bool navigationIntercepted(std::string const& url) override
    {
        auto frame = m_frame.lock();
        return frame && frame->interceptsUrlLoading(url);
    }

private:
    static foundation::Error closed() { return foundation::Error { TMBPluginHostErrorDomain, kPluginHostClosed, "the frame is closed" }; }

    std::weak_ptr<TMBPluginHost> m_plugins;
    Weak<TMBCoreAppFrame> m_frame;
};

}

void TMBCoreAppFrame::defineMethods(objc::ClassBuilder<TMBCoreAppFrame>& b)
{
    b.property("frameID", &TMBCoreAppFrame::frameID);
    b.property("viewUUID", &TMBCoreAppFrame::viewUUID);
    b.property("viewName", &TMBCoreAppFrame::viewName, &TMBCoreAppFrame::setViewName);
    b.property("kind", &TMBCoreAppFrame::kind, &TMBCoreAppFrame::setKind);
    b.property("baseURL", &TMBCoreAppFrame::baseURL, &TMBCoreAppFrame::setBaseURL);
    b.property("parent", &TMBCoreAppFrame::parent, &TMBCoreAppFrame::setParent);
    b.property("opener", &TMBCoreAppFrame::opener, &TMBCoreAppFrame::setOpener);
    b.property("isLoaded", &TMBCoreAppFrame::isLoaded);
    b.property("webEngine", &TMBCoreAppFrame::webEngine);
    b.property("duration", &TMBCoreAppFrame::duration, &TMBCoreAppFrame::setDuration);
    b.property("belongTo", &TMBCoreAppFrame::belongTo);
    b.property("winContext", &TMBCoreAppFrame::winContext);
    b.property("preventLayout", &TMBCoreAppFrame::preventLayout, &TMBCoreAppFrame::setPreventLayout);
    b.method("appendNView:forKey:", &TMBCoreAppFrame::appendNView);
    b.method("removedNViewById:", &TMBCoreAppFrame::removedNViewById);
    b.method("removedNView:", &TMBCoreAppFrame::removedNView);
    b.method("appendFllowNView:", &TMBCoreAppFrame::appendFllowNView);
    b.method("layoutNView:", &TMBCoreAppFrame::layoutNView);
    b.method("layoutApplyOptions", &TMBCoreAppFrame::layoutApplyOptions);
}

TMBCoreAppFrame::TMBCoreAppFrame() = default;

TMBCoreAppFrame::~TMBCoreAppFrame() = default;

Ref<TMBCoreAppFrame> TMBCoreAppFrame::create(std::shared_ptr<TMBPluginCatalogue const> catalogue,
    std::filesystem::path const& wwwPath, std::string frameID, int kind)
{
    // Without a catalogue the page framework registry is empty.
    auto pageFramework = catalogue ? catalogue->pageFramework() : runtime::PageFrameworkRegistry {};
    auto frame = objc::make<TMBCoreAppFrame>();
    frame->m_frameID = std::move(frameID);
    // The viewUUID is always a fresh UUID, independent of frameID.
    frame->m_viewUUID = foundation::NSUUID::UUID()->UUIDString();
    frame->m_kind = kind;
    // An empty www path leaves baseURL empty, so relative page names later resolve to relative
    // paths.
    if (!wwwPath.empty())
        frame->m_baseURL = folderURL(wwwPath);
    // Order matters: the plugin host needs the frame, the script host needs the plugin host, and
    // the engine needs the script host.
    frame->m_pluginHost = TMBPluginHost::create(std::move(catalogue), frame, frame->m_frameID);
    frame->m_scriptHost = std::make_shared<FrameScriptHost>(frame->m_pluginHost, frame);
    frame->m_webEngine = TMBWebEngine::create(frame->m_frameID, frame->m_scriptHost);
    frame->m_winContext = objc::make<TMBFrameWindowContext>();
    frame->m_keyEvents = objc::make<TMBKeyEventRelay>();
    // Going back or forward shows a page already chosen, so it is not intercepted again.
    frame->m_webEngine->setNavigationHandler([weak = Weak<TMBCoreAppFrame>(frame)](std::filesystem::path const& page) {
        // Captured weakly, so the handler does nothing once the frame is gone.
        if (auto alive = weak.lock())
            alive->openPage(page.string());
    });
    frame->addSubview(frame->m_webEngine->webview());
    runtime::attachPageElements(*frame, std::move(pageFramework));
    return frame;
}

Ref<TMBWebEngine> TMBCoreAppFrame::webEngine() const { return m_webEngine; }

Ref<TMBFrameWindowContext> TMBCoreAppFrame::winContext() const { return m_winContext; }

void TMBCoreAppFrame::setParent(Ref<TMBCoreAppFrame> parent)
{
    // Refuses a parent chain that reaches this frame, which would make a cycle. Example: with A
    // the parent of B, A->setParent(B) walks B, then A, meets itself and returns unchanged.
    for (auto above = parent; above; above = above->parent()) {
        if (above.get() == this)
            return;
    }
    if (auto old = m_parent.lock()) {
        // While leaving the old parent, dead links in its child list are pruned too.
        std::erase_if(old->m_children, [this](Weak<TMBCoreAppFrame> const& child) {
            auto alive = child.lock();
            return !alive || alive.get() == this;
        });
    }
    m_parent = parent;
    if (parent)
        parent->m_children.emplace_back(this);
}

std::vector<Ref<TMBCoreAppFrame>> TMBCoreAppFrame::children() const
{
    std::vector<Ref<TMBCoreAppFrame>> children;
    for (auto const& link : m_children) {
        auto child = link.lock();
        // Children that are closing are left out, as are links whose frames have gone.
        if (child && !child->isClosing())
            children.push_back(child);
    }
    return children;
}

std::optional<std::filesystem::path> TMBCoreAppFrame::pagePathOf(std::string const& url) const
{
    if (url.empty())
        return std::nullopt;
    std::filesystem::path path;
    if (url.starts_with(kFileScheme))
        path = url.substr(kFileScheme.size());
    else if (std::filesystem::path(url).is_absolute())
        path = url;
    else
        path = std::filesystem::path(m_baseURL.starts_with(kFileScheme) ? m_baseURL.substr(kFileScheme.size()) : m_baseURL) / url;
    return path.lexically_normal();
}

bool TMBCoreAppFrame::isInsidePageRoots(std::string const& url) const
{
    // With no roots set, every page is allowed.
    if (m_pageRoots.empty())
        return true;
    auto const path = pagePathOf(url);
    // A path that is still relative, as with an empty baseURL, is refused once roots are set.
    if (!path || !path->is_absolute())
        return false;
    return std::any_of(m_pageRoots.begin(), m_pageRoots.end(), [&](std::filesystem::path const& root) {
        // Example with root "/app/www": "/app/www/a/b.html" gives "a/b.html" and is inside;
        // "/app/b.html" gives "../b.html" and is refused; an unrelated root gives an empty path
        // and is refused.
        auto const relative = path->lexically_relative(root.lexically_normal());
        return !relative.empty() && *relative.begin() != "..";
    });
}

void TMBCoreAppFrame::failLoad(std::string const& reason)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", "frame " + m_frameID + ": " + reason);
    // The failure is recorded at once, but the notification is posted on a later main loop turn
    // and skipped if by then the frame has gone or is closing.
    m_loadFailure = foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineLoadFailed, reason };
    dispatch::MainLoop::main().post([frame = Weak<TMBCoreAppFrame>(this)] {
        if (auto alive = frame.lock(); alive && !alive->m_closing)
            foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameLoadFailedNotificationKey, Ref<NSObject>(alive));
    });
}

void TMBCoreAppFrame::loadPage(std::string const& url)
{
    VX_CHECK_MAIN_THREAD();
    // A url that interceptsUrlLoading claims is not opened here.
    if (!interceptsUrlLoading(url))
        openPage(url);
}

void TMBCoreAppFrame::openPage(std::string const& url)
{
    // A matching resource rule's file replaces the path the url itself names; with neither,
    // nothing happens.
    auto const* rule = runtime::resourceRuleFor(m_resourceRules, url);
    auto const path = rule ? std::optional(rule->file) : pagePathOf(url);
    if (!path)
        return;
    // Pages and what they load stay inside the app's folders, whatever a script names.
    if (!isInsidePageRoots(path->string()))
        return failLoad("refused a page outside the app's folders: " + url);
    m_pagePath = path->string();
    m_baseURL = folderURL(path->parent_path());
    // Cleared again by runPage when the frame is closing, or by pageDidLoad.
    m_loading = true;
    // The path is captured by value and the frame weakly, since the run happens on a later turn.
    auto run = [frame = Weak<TMBCoreAppFrame>(this), path = *path] {
        if (auto alive = frame.lock())
            alive->runPage(path);
    };
    // Its opener's page may be in the middle of a turn that goes on to listen to this frame:
    // the load starts after all that turn asked for.
    if (auto opener = this->opener(); opener && opener->webEngine())
        return opener->webEngine()->afterPageTurn(std::move(run));
    dispatch::MainLoop::main().post(std::move(run));
}

void TMBCoreAppFrame::loadPendingPage()
{
    // The pending url is cleared before loading, so a nested call cannot load it twice.
    if (!m_pendingURL.empty())
        loadPage(std::exchange(m_pendingURL, {}));
}

void TMBCoreAppFrame::runPage(std::string const& path)
{
    // A deferred load that reaches a closing frame is dropped.
    if (m_closing) {
        m_loading = false;
        return;
    }
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.post(TMBCoreAppFrameWillLoadNotificationKey, Ref<NSObject>(this));
    // On a reload, plugins hear onReset and the old page instance is destroyed before the new page
    // starts.
    if (m_loaded) {
        runtime::sendHook(m_pluginHost->plugins(), "onReset");
        dropPageInstance();
    }
    m_webEngine->loadPage(path, [frame = Weak<TMBCoreAppFrame>(this), path](foundation::ErrorOr<void> loaded) {
        if (auto self = frame.lock())
            self->pageDidLoad(loaded, path);
    });
}

void TMBCoreAppFrame::pageDidLoad(foundation::ErrorOr<void> const& loaded, std::string const& what)
{
    // A closing frame only stops loading; it posts nothing.
    m_loading = false;
    if (m_closing)
        return;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // Unlike failLoad, this posts the failure immediately.
    if (!loaded) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
            "frame " + m_frameID + " failed to load " + what + ": " + loaded.error().message);
        m_loadFailure = loaded.error();
        center.post(TMBCoreAppFrameLoadFailedNotificationKey, Ref<NSObject>(this));
        return;
    }
    // Any earlier failure is forgotten. The progress notification carries [frame, 1.0], then
    // DidLoad and Rendered follow in that order, and the key event relay is told last.
    m_loaded = true;
    m_loadFailure.reset();
    center.post(TMBCoreAppFrameProgressChangeNotificationKey,
        foundation::NSArray::create({ Ref<NSObject>(this), foundation::NSNumber::numberWithDouble(1.0) }));
    center.post(TMBCoreAppFrameDidLoadNotificationKey, Ref<NSObject>(this));
    center.post(TMBCoreAppFrameRenderedNotificationKey, Ref<NSObject>(this));
    m_keyEvents->webviewLoaded();
}

void TMBCoreAppFrame::setBounds(CGRect bounds)
{
    CGSize const before = this->bounds().size;
    uikit::UIView::setBounds(bounds);
    CGSize const after = this->bounds().size;
    // Only a change of size is announced; a bounds change that keeps the size posts nothing.
    if (after.width != before.width || after.height != before.height)
        foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameResizeNotificationKey, Ref<NSObject>(this));
}

void TMBCoreAppFrame::setDocTitle(std::string title)
{
    // An unchanged title neither updates the title view nor posts.
    if (title == m_docTitle)
        return;
    m_docTitle = std::move(title);
    if (m_titleNView)
        m_titleNView->setPageTitle(m_docTitle);
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameTitleUpdaedNotificationKey, Ref<NSObject>(this));
}

std::string TMBCoreAppFrame::currenLocationHref() const { return m_webEngine->pageurl(); }

foundation::Value TMBCoreAppFrame::bulidJSOption() const
{
    // A copy of the options, with "uuid" set to the frame id and "id" to the view name, or to a
    // null value when the name is empty.
    foundation::Value::Dictionary option = m_options;
    option.set("uuid", m_frameID);
    option.set("id", m_viewName.empty() ? foundation::Value() : foundation::Value(m_viewName));
    return option;
}

void TMBCoreAppFrame::evaluateJavaScript(std::string const& script, EvaluationCompletion completion)
{
    m_webEngine->evaluateJavaScript(script, std::move(completion));
}

std::string TMBCoreAppFrame::weexInstanceId() const
{
    // Empty when there is no page instance or it does not answer instanceId.
    if (!m_pageInstance || !m_pageInstance->respondsToSelector("instanceId"))
        return {};
    return objc::send<std::string>(m_pageInstance, "instanceId");
}

void TMBCoreAppFrame::fireWeexMessage(foundation::Value const& message, Ref<TMBCoreAppFrame> const& from)
{
    if (!m_pageInstance || !m_pageInstance->respondsToSelector("fireGlobalEvent:params:"))
        return;
    // Example: message M from frame "a" is sent as the global event "message" with {data: [M],
    // originId: "a"}; without a sender, originId is empty.
    foundation::Value params = foundation::Value::dictionary({ { "data", foundation::Value::array({ message }) },
        { "originId", from ? from->viewName() : std::string() } });
    objc::send(m_pageInstance, "fireGlobalEvent:params:", std::string("message"), foundation::box(params));
}

std::vector<Ref<uikit::UIView>> TMBCoreAppFrame::allSubNViews() const
{
    std::vector<Ref<uikit::UIView>> views;
    for (auto const& entry : m_nviews)
        views.push_back(entry.second);
    return views;
}

void TMBCoreAppFrame::appendNView(Ref<uikit::UIView> view, std::string const& key)
{
    VX_CHECK_MAIN_THREAD();
    // Refuses the frame itself and any frame above it. Example: if B's parent is A,
    // B->appendNView(A, k) walks A and returns.
    if (!view || view.get() == this)
        return;
    // A frame that holds this one, however far up, cannot go inside it.
    if (auto child = objc::ref_cast<TMBCoreAppFrame>(view)) {
        for (auto above = parent(); above; above = above->parent()) {
            if (above == child)
                return;
        }
    }
    // A different view under the same key is removed fully first; the same view under another key
    // is dropped too, so each key holds one view and each view one key.
    if (auto old = nviewForKey(key); old && old != view)
        removedNView(old);
    std::erase_if(m_nviews, [&](auto const& entry) { return entry.first == key || entry.second == view; });
    m_nviews.emplace_back(key, view);
    // Child frames get this frame as parent; TMBNViews are marked as kept by a frame, with the
    // frame id as parent.
    if (auto child = objc::ref_cast<TMBCoreAppFrame>(view))
        child->setParent(Ref<TMBCoreAppFrame>(this));
    else if (auto nview = objc::ref_cast<TMBNView>(view)) {
        nview->setBelongTo(TMBNViewOwnerFrame);
        nview->setParent(m_frameID);
    }
    // Every kept view becomes a subview, but only TMBNViews are laid out by their options.
    addSubview(view);
    if (objc::ref_cast<TMBNView>(view))
        layoutNView(view);
}

Ref<uikit::UIView> TMBCoreAppFrame::nviewForKey(std::string const& key) const
{
    for (auto const& [kept, view] : m_nviews) {
        if (kept == key)
            return view;
    }
    return nullptr;
}

std::vector<Ref<uikit::UIView>> TMBCoreAppFrame::nviews() const
{
    std::vector<Ref<uikit::UIView>> views;
    for (auto const& entry : m_nviews)
        views.push_back(entry.second);
    return views;
}

bool TMBCoreAppFrame::removedNViewById(std::string const& key)
{
    auto view = nviewForKey(key);
    if (!view)
        return false;
    removedNView(view);
    return true;
}

void TMBCoreAppFrame::removedNView(Ref<uikit::UIView> view)
{
    VX_CHECK_MAIN_THREAD();
    if (!view)
        return;
    // The parent link is cleared only when it points here, and the view leaves its superview only
    // when that superview is this frame.
    std::erase_if(m_nviews, [&](auto const& entry) { return entry.second == view; });
    std::erase_if(m_followViews, [&](auto const& link) { return link.lock() == view; });
    if (auto child = objc::ref_cast<TMBCoreAppFrame>(view); child && child->parent().get() == this)
        child->setParent(nullptr);
    if (view->superview().get() == this)
        view->removeFromSuperview();
}

void TMBCoreAppFrame::layoutNView(Ref<uikit::UIView> view)
{
    // Views that are not kept here are not laid out.
    bool const kept = std::any_of(m_nviews.begin(), m_nviews.end(), [&](auto const& entry) { return entry.second == view; });
    if (view && kept)
        runtime::window::layoutNViewByOptions(*view, *this);
}

void TMBCoreAppFrame::appendFllowNView(Ref<uikit::UIView> view)
{
    if (!view || view.get() == this)
        return;
    // Follow views are held weakly; the same view is never listed twice, dead links are pruned,
    // and the view goes to the end of the list.
    std::erase_if(m_followViews, [&](auto const& link) { auto alive = link.lock(); return !alive || alive == view; });
    m_followViews.emplace_back(view);
    addSubview(view);
}

std::vector<Ref<uikit::UIView>> TMBCoreAppFrame::followNViews() const
{
    std::vector<Ref<uikit::UIView>> views;
    for (auto const& link : m_followViews) {
        // Only views that are still subviews of this frame are returned.
        if (auto view = link.lock(); view && view->superview().get() == this)
            views.push_back(std::move(view));
    }
    return views;
}

void TMBCoreAppFrame::recoverPage()
{
    // Nothing is recovered for a closing frame, or one that has never opened a page.
    if (m_closing || m_pagePath.empty())
        return;
    // Announced before reopening, and the reopen goes through openPage, so the page-root check
    // runs again.
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameRecoveryEventName, Ref<NSObject>(this));
    openPage(m_pagePath);
}

void TMBCoreAppFrame::recoverPageIfGone()
{
    if (m_webEngine && m_webEngine->isPageGone())
        recoverPage();
}

void TMBCoreAppFrame::markClosing()
{
    // Plugins stay alive but refuse new calls; they are released only in tearDown.
    m_closing = true;
    m_pluginHost->refuseCalls();
}

void TMBCoreAppFrame::tearDown()
{
    VX_CHECK_MAIN_THREAD();
    m_closing = true;
    // Plugins are released before the page instance is dropped and the engine closed.
    m_pluginHost->releasePlugins();
    dropPageInstance();
    m_webEngine->close();
}

void TMBCoreAppFrame::dropPageInstance()
{
    // The instance is moved out first, so m_pageInstance is already null while destroyInstance
    // runs.
    if (auto instance = std::move(m_pageInstance); instance && instance->respondsToSelector("destroyInstance"))
        objc::send(instance, "destroyInstance");
}
