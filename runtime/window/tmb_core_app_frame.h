#pragma once

// A web-view window of an app: a view in the app's window stack whose page runs in its own
// script context (webEngine). The window stack makes frames and keeps them; a frame keeps its
// plugins (pluginHost) and its page-framework instance, and releases both when it closes.
//
// Page framework: a frame can host one page-framework instance (any object, kept strongly
// until the frame closes or its page is loaded again; it is sent "destroyInstance" then when
// it responds). Every frame's pages reach their native elements through one
// (frame_page_elements.h), made with the catalogue's page-framework registry. The instance
// talks to its page through the web engine: callScriptFunction (to run a page function with
// script values) and exposeNativeFunction (to give the page a native entry point); see
// runtime/web/tmb_web_engine.h.
//
// Native views: appendNView:forKey: places a view (a TMBNView, another frame, any view) in the
// frame under a key, replacing and removing the view kept under that key before; an appended
// frame becomes a child of this one, an appended TMBNView is kept by the frame (belongTo 3).
// Follow views (appendFllowNView:) are laid over the frame and move with it.
//
// Kinds ("belongTo" to window actions): 0 the app's launch frame, 1 a direct page, 2 a window a page created, 4 a system
// frame that window actions leave alone; other values are free for later use.
//
// Threading: main thread only. Lifetime: the window stack owns its frames; parent, opener and
// children are weak links.

#include "platform/foundation/error.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/uikit/ui_view.h"
#include "runtime/paths/jt_path_context.h"
#include "runtime/web/resource_rule.h"
#include "runtime/window/tmb_key_event_relay.h"
#include "runtime/window/tmb_title_n_view.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TMBFrameWindowContext;

class TMBPluginCatalogue;
class TMBPluginHost;
class TMBWebEngine;
class TMBWebEngineHost;

enum TMBCoreAppFrameKind : int {
    TMBCoreAppFrameKindLaunch = 0,
    TMBCoreAppFrameKindDirectPage = 1,
    TMBCoreAppFrameKindWindow = 2,
    TMBCoreAppFrameKindSystem = 4,
};

class TMBCoreAppFrame : public uikit::UIView {
    OBJC_CLASS(TMBCoreAppFrame, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreAppFrame>&);
    // The window stack calls this; scripts and plugins ask the stack for frames. Its plugins are
    // made from the catalogue; its base URL starts at the www folder.
    static Ref<TMBCoreAppFrame> create(std::shared_ptr<TMBPluginCatalogue const> catalogue, std::filesystem::path const& wwwPath,
        std::string frameID, int kind);

    TMBCoreAppFrame();
    ~TMBCoreAppFrame() override;

    std::string const& frameID() const { return m_frameID; }
    // A random UUID text unless the runtime names the frame before it is shown: the names of its
    // own control frames begin with "HideControl", and window enumerations leave them out.
    std::string const& viewUUID() const { return m_viewUUID; }
    void setViewUUID(std::string uuid) { m_viewUUID = std::move(uuid); }
    // The name a page gave the window ("id" to scripts); empty when none.
    std::string const& viewName() const { return m_viewName; }
    void setViewName(std::string name) { m_viewName = std::move(name); }
    // A new size posts TMBCoreAppFrameResizeNotificationKey.
    void setBounds(CGRect bounds) override;
    using uikit::UIView::setFrame;
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    // "belongTo": the kind, as window actions test it.
    int belongTo() const { return m_kind; }

    // The URL of the page's folder ("file:///.../www/"), against which relative paths resolve.
    std::string const& baseURL() const { return m_baseURL; }
    void setBaseURL(std::string url) { m_baseURL = std::move(url); }

    Ref<TMBCoreAppFrame> parent() const { return m_parent.lock(); }
    void setParent(Ref<TMBCoreAppFrame> parent);
    Ref<TMBCoreAppFrame> opener() const { return m_opener.lock(); }
    void setOpener(Ref<TMBCoreAppFrame> opener) { m_opener = opener; }
    // Frames whose parent is this one, in the order they were attached; closed ones drop out.
    std::vector<Ref<TMBCoreAppFrame>> children() const;

    foundation::Value const& userData() const { return m_userData; }
    void setUserData(foundation::Value data) { m_userData = std::move(data); }
    foundation::Value::Dictionary const& options() const { return m_options; }
    // Styles with a "titleNView" dictionary give the frame a native title bar of those styles
    // (tmb_title_n_view.h) over its top, the page below it; "titleNView" false or null takes the
    // bar away; styles without the key leave it as it is, as pages set one option at a time.
    void setOptions(foundation::Value::Dictionary options);
    // Null while the frame has no title bar.
    Ref<TMBTitleNView> titleNView() const { return m_titleNView; }
    // Frame (or group) id of a listening page to the callback id it receives frame events with.
    foundation::Value::Dictionary& callBackHash() { return m_callBackHash; }
    // The frame's own default animation duration in seconds.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }

    // Loads a page: an HTML page or a script file given as a file URL, an absolute path or a
    // path relative to the app's www/. The page starts loading on a later main-loop turn;
    // WillLoad and, once it is in, ProgressChange (1.0), DidLoad and Rendered (or LoadFailed)
    // notifications bracket it. A page loaded
    // again first sends onReset to the frame's plugins and gets a fresh page. A URL the frame
    // intercepts (interceptsUrlLoading) is not loaded; one a resource rule matches loads the
    // rule's file. Going back or forward and recovering a page are not intercepted again.
    void loadPage(std::string const& url);
    bool isLoaded() const { return m_loaded; }
    // Why the last load failed (as LoadFailed was posted), until a page is in; a page that
    // cannot be loaded at all fails with TMBWebEngineLoadFailed.
    std::optional<foundation::Error> const& loadFailure() const { return m_loadFailure; }
    // Keeps the URL until the frame is first shown (loadPendingPage).
    void loadPageWhenShown(std::string url) { m_pendingURL = std::move(url); }
    void loadPendingPage();
    // A page is waiting to load or to run.
    bool isLoading() const { return m_loading || !m_pendingURL.empty(); }
    Ref<TMBWebEngine> webEngine() const;
    // Page files may come only from under these folders (the app's www and script roots); a
    // page outside them, or a base URL outside them, fails to load (LoadFailed). No roots: any.
    void setPageRoots(std::vector<std::filesystem::path> roots) { m_pageRoots = std::move(roots); }
    std::vector<std::filesystem::path> const& pageRoots() const { return m_pageRoots; }
    // Whether a file or file URL lies under one of the page roots.
    bool isInsidePageRoots(std::string const& url) const;
    // The script roots of the frame's app; its page modules map script paths against them.
    JTPathContext const& pathContext() const { return m_pathContext; }
    void setPathContext(JTPathContext context) { m_pathContext = std::move(context); }

    // The app the frame belongs to ("appContext"), held weakly; the window stack sets it.
    Ref<NSObject> appContext() const { return m_appContext.lock(); }
    void setAppContext(Ref<NSObject> const& app) { m_appContext = app; }
    // The page's title ("docTitle"); a change posts TMBCoreAppFrameTitleUpdaedNotificationKey.
    std::string const& docTitle() const { return m_docTitle; }
    void setDocTitle(std::string title);
    // "currenLocationHref": the URL of the page shown; empty before one is.
    std::string currenLocationHref() const;
    // "bulidJSOption": the frame's styles with its "id" (name, or null) and "uuid", as pages
    // read their window's options back.
    foundation::Value bulidJSOption() const;
    // "evaluateJavaScript:completionHandler:" in the frame's page; the completion may be empty.
    using EvaluationCompletion = std::function<void(Ref<NSObject> result, Ref<foundation::NSError> error)>;
    void evaluateJavaScript(std::string const& script, EvaluationCompletion completion);
    Ref<TMBKeyEventRelay> keyEventDelegate() const { return m_keyEvents; }

    TMBPluginHost& pluginHost() { return *m_pluginHost; }
    Ref<TMBFrameWindowContext> winContext() const;

    // Native views by key. "appendNView:forKey:".
    void appendNView(Ref<uikit::UIView> view, std::string const& key);
    Ref<uikit::UIView> nviewForKey(std::string const& key) const;
    // Every view kept by key, in the order they were appended.
    std::vector<Ref<uikit::UIView>> nviews() const;
    // "removedNViewById:": false when no view was kept under the key.
    bool removedNViewById(std::string const& key);
    // "removedNView:": takes the view out of the frame (a child frame is detached).
    void removedNView(Ref<uikit::UIView> view);
    // "layoutNView:": lays a kept native view out again by its options (nview_layout.h).
    void layoutNView(Ref<uikit::UIView> view);
    // "appendFllowNView:".
    void appendFllowNView(Ref<uikit::UIView> view);
    std::vector<Ref<uikit::UIView>> followNViews() const;
    // "layoutApplyOptions": lays the frame out again on the next pass.
    void layoutApplyOptions() { setNeedsLayout(); }
    // While set, the frame (and its web engine) keeps its layout, as during closing.
    bool preventLayout() const { return m_preventLayout; }
    void setPreventLayout(bool prevent) { m_preventLayout = prevent; }

    void setPageInstance(Ref<NSObject> instance) { m_pageInstance = std::move(instance); }
    Ref<NSObject> pageInstance() const { return m_pageInstance; }
    // The page-framework instance's id ("instanceId"); empty without one.
    std::string weexInstanceId() const;
    // "fireWeexMessage:fromAppFrame:": the instance's global event "message" with {"data":
    // [message], "originId": the sender's name}; nothing without an instance.
    void fireWeexMessage(foundation::Value const& message, Ref<TMBCoreAppFrame> const& from);

    // Favourite and share options of a streamed app's page; null when none.
    foundation::Value const& mFavoriteOptions() const { return m_favoriteOptions; }
    void setMFavoriteOptions(foundation::Value options) { m_favoriteOptions = std::move(options); }
    foundation::Value const& mShareOptions() const { return m_shareOptions; }
    void setMShareOptions(foundation::Value options) { m_shareOptions = std::move(options); }
    // The title bar is laid out below the status bar.
    bool isTitleNViewAppendStatusbarHeight() const { return m_titleBarBelowStatusBar; }
    void setTitleNViewAppendStatusbarHeight(bool below) { m_titleBarBelowStatusBar = below; }
    // "needTouchEvent": the page wants touches; counted for the test face.
    void needTouchEvent() { ++m_touchRequests; }
    int touchRequests() const { return m_touchRequests; }
    // "allSubNViews": the native views kept by key, in the order they were appended.
    std::vector<Ref<uikit::UIView>> allSubNViews() const;

    // Content (tmb_core_app_frame_content.cpp). Operations with no pixels behind them here are
    // recorded, in call order, for tests (contentOperations), while they keep test records
    // (platform/foundation/test_records.h): the latest kRecordedContentOperations only.
    struct ContentOperation {
        std::string name;
        foundation::Value argument;
    };
    static constexpr std::size_t kRecordedContentOperations = 64;
    std::deque<ContentOperation> const& contentOperations() const { return m_contentOperations; }
    void setSoftinputTemporary(foundation::Value options);
    // "updateSubNViews:": each description {"id": script id, "styles", "tags"} whose drawn view
    // the frame keeps (allSubNViews, found by that id) restyles the view (setOptions:, then laid
    // out again) and draws its items (native_view_draw_list.h) with what the view's context
    // names, inputs answering the frame's opener or else the frame. Other entries, and ids of
    // views the frame does not keep, change nothing.
    void updateSubNViews(foundation::Value const& views);
    // Style sheets and preload scripts reach the page at each load, before its own scripts.
    void setCssText(std::string css);
    // A script path of the app; a file that cannot be read adds nothing.
    void setCssFile(std::string path);
    void appendPreloadJsFile(std::string path);
    void setPreloadJsFile(std::string path);
    void setBounce(foundation::Value options);
    void resetBounce();
    // "loadPage:withBaseURL:additionalHttpHeaders:"; an empty base keeps the current one.
    void loadPage(std::string const& url, std::string const& baseURL, foundation::Value headers);
    // "loadData:MIMEType:textEncodingName:baseURL:".
    void loadData(std::vector<std::uint8_t> bytes, std::string const& mimeType, std::string const& encoding, std::string const& baseURL);
    // Loads the current page again (a page shown from data is shown again).
    void reload();
    // "rebulidWebViewWithOptions:": an empty page in place of the current one and its history.
    void rebulidWebViewWithOptions(foundation::Value options);
    void overrideUrlLoading(foundation::Value options);
    foundation::Value const& urlLoadingOverride() const { return m_urlOverride; }
    // A navigation to the URL is about to start (loadPage, or the page's own in the page
    // engine): when the page intercepts loading (overrideUrlLoading with a "match" pattern the
    // URL matches, runtime/paths/url_pattern.h, or any URL without one), the frame posts
    // TMBCoreAppFrameOverrideUrlLoadingNotificationKey {"url"} and answers true (not loaded).
    bool interceptsUrlLoading(std::string const& url);
    // The rules the page's requests and this frame's page loads are answered by, in place of
    // those before; a rule whose file lies outside the page roots is dropped. The app's rule
    // table sets them.
    void setResourceRules(std::vector<runtime::ResourceRule> rules);
    std::vector<runtime::ResourceRule> const& resourceRules() const { return m_resourceRules; }
    void test(foundation::Value value);
    // A direct page stops intercepting URLs ("brennixCancelInterceptUrl"); recorded.
    void brennixCancelInterceptUrl();
    // Title bar: each receives the window action's whole P, and changes the bar by P[1][0] (the
    // button's options, the focus, the text).
    void setTitleNViewButtonBadge(foundation::Value P);
    void removeTitleNViewButtonBadge(foundation::Value P);
    void showTitleNViewButtonRedDot(foundation::Value P);
    void hideTitleNViewButtonRedDot(foundation::Value P);
    void setTitleNViewButtonStyle(foundation::Value P);
    void setTitleNViewSearchInputFocus(foundation::Value P);
    // P[1][0] is the text.
    void setTitleNViewSearchInputText(foundation::Value P);
    std::string getTitleNViewSearchInputText(foundation::Value const&) const { return m_searchText; }
    // Test face and hosts: the person typed, confirmed, tapped or focused the search input.
    void searchInputChanged(std::string text);
    void searchInputConfirmed();
    void searchInputClicked();
    void searchInputFocusChanged(bool focused);
    // Pull to refresh: beginPullToRefresh: (and a person's pull, pulledToRefresh) posts
    // TMBCoreAppFrameRefreshTableHeaderEndNotificationKey when pull to refresh is on.
    void setPullToRefresh(foundation::Value options);
    void beginPullToRefresh(Ref<NSObject>);
    void endPullToRefresh(Ref<NSObject>);
    bool isRefreshing() const { return m_refreshing; }
    void pulledToRefresh();
    // Child layout. "setNViewSuperView:replace:" places a child frame in this one again.
    void setNViewSuperView(Ref<TMBCoreAppFrame> child, bool replace);
    void layoutChildren();
    // "NWindowShowSetOptionAnimationDestLayoutRect:": lays the frame out within the rectangle.
    void NWindowShowSetOptionAnimationDestLayoutRect(CGRect rect);

    // The page's process went away: the frame posts TMBCoreAppFrameRecoveryEventName and loads the
    // page again.
    void recoverPage();
    // recoverPage when the engine says now that the page's process went away.
    void recoverPageIfGone();

    void layoutSubviews() override;

    // True from the start of its closing; it then only waits to leave the window stack.
    bool isClosing() const { return m_closing; }

    // Window stack face.
    void markClosing();
    // Releases the plugins, the page-framework instance and the script context.
    void tearDown();

private:
    // loadPage without asking whether the URL is intercepted.
    void openPage(std::string const& url);
    void runPage(std::string const& path);
    void record(std::string name, foundation::Value argument = {});
    // The file a page URL or path names: a file URL, an absolute path, or relative to baseURL.
    std::optional<std::filesystem::path> pagePathOf(std::string const& url) const;
    void pageDidLoad(foundation::ErrorOr<void> const& loaded, std::string const& what);
    void failLoad(std::string const& reason);
    void applyUserContent();
    void postSearchInput(char const* notification, foundation::Value::Dictionary entries);
    // A button operation of the title bar with P[1][0], recorded under its name.
    void changeTitleNViewButton(void (TMBTitleNView::*change)(foundation::Value const&), char const* name, foundation::Value P);
    void showTitleNView(foundation::Value::Dictionary const& styles);
    void removeTitleNView();
    // Puts the title bar over the top and the page below it.
    void layoutTitleNView();
    void dropPageInstance();

    std::string m_frameID;
    std::string m_viewUUID;
    std::string m_viewName;
    int m_kind { TMBCoreAppFrameKindWindow };
    std::string m_baseURL;
    Weak<TMBCoreAppFrame> m_parent;
    Weak<TMBCoreAppFrame> m_opener;
    std::vector<Weak<TMBCoreAppFrame>> m_children;
    foundation::Value m_userData;
    foundation::Value::Dictionary m_options;
    foundation::Value::Dictionary m_callBackHash;
    double m_duration { 0.3 };
    bool m_loaded { false };
    bool m_loading { false };
    std::optional<foundation::Error> m_loadFailure;
    std::string m_pendingURL;
    std::string m_pagePath;
    bool m_closing { false };
    bool m_preventLayout { false };
    std::vector<std::pair<std::string, Ref<uikit::UIView>>> m_nviews;
    std::vector<Weak<uikit::UIView>> m_followViews;
    Ref<TMBFrameWindowContext> m_winContext;
    std::shared_ptr<TMBPluginHost> m_pluginHost;
    std::shared_ptr<TMBWebEngineHost> m_scriptHost;
    Ref<TMBWebEngine> m_webEngine;
    Ref<NSObject> m_pageInstance;
    std::vector<std::filesystem::path> m_pageRoots;
    JTPathContext m_pathContext;
    Weak<NSObject> m_appContext;
    std::string m_docTitle;
    Ref<TMBKeyEventRelay> m_keyEvents;
    foundation::Value m_favoriteOptions;
    foundation::Value m_shareOptions;
    bool m_titleBarBelowStatusBar { false };
    int m_touchRequests { 0 };
    std::deque<ContentOperation> m_contentOperations;
    std::vector<std::string> m_styleSheets;
    std::vector<std::string> m_preloadScripts;
    foundation::Value m_urlOverride;
    std::vector<runtime::ResourceRule> m_resourceRules;
    std::string m_searchText;
    Ref<TMBTitleNView> m_titleNView;
    bool m_pullToRefresh { false };
    bool m_refreshing { false };
};
