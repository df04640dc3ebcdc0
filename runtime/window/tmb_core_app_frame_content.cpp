// A frame's content: its drawn sub-views, style sheets and preload scripts, loading and history,
// interception, pull to refresh and child layout.

#include "runtime/window/tmb_core_app_frame.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/test_records.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/url_pattern.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/native_view_draw_list.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_frame_notifications.h"

namespace {

// Reads the whole file through the default file manager; when no contents come back the result is
// an empty string, so a caller then installs one empty sheet or script instead of stopping.
std::string fileText(std::filesystem::path const& path)
{
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// For a view whose context is gone or names nothing: rectangles and plain text still draw.
class NoDrawListSources final : public runtime::window::DrawListSources {
public:
    std::optional<std::string> filePath(std::string const&) const override { return std::nullopt; }
    Ref<uikit::UIImage> bitmapImage(std::string const&) const override { return nullptr; }
    std::optional<std::string> fontFamily(std::string const&) const override { return std::nullopt; }
};

// Scans in order and returns the first kept view that is a TGNativeView whose viewName equals
// jsId; views of other classes are passed over, and null comes back when nothing matches.
Ref<TGNativeView> drawnSubNViewNamed(std::vector<Ref<uikit::UIView>> const& views, std::string const& jsId)
{
    for (auto const& kept : views) {
        if (auto view = objc::ref_cast<TGNativeView>(kept); view && view->viewName() == jsId)
            return view;
    }
    return nullptr;
}

}

// Does nothing unless test records are kept. When the list already holds
// kRecordedContentOperations entries, the oldest is dropped first, so the list stays at that cap
// as new calls arrive.
void TMBCoreAppFrame::record(std::string name, foundation::Value argument)
{
    if (!foundation::keepsTestRecords())
        return;
    if (m_contentOperations.size() == kRecordedContentOperations)
        m_contentOperations.pop_front();
    m_contentOperations.push_back({ std::move(name), std::move(argument) });
}

// Only records the call; the same holds for setBounce, resetBounce, test and
// brennixCancelInterceptUrl below.
void TMBCoreAppFrame::setSoftinputTemporary(foundation::Value options) { record("setSoftinputTemporary", std::move(options)); }

// Updates sub-views that already exist and never creates one: a description without a non-empty
// string id, or whose id names no drawn view, is skipped, and a non-array argument does nothing.
void TMBCoreAppFrame::updateSubNViews(foundation::Value const& views)
{
    if (!views.isArray())
        return;
    auto const opener = this->opener();
    // Items are drawn against the opener's frame id when this frame has an opener, otherwise
    // against its own.
    std::string const drawingPage = opener ? opener->frameID() : frameID();
    NoDrawListSources const unnamed;
    for (auto const& description : views.asArray()) {
        auto const& jsId = description[g_tmb_string_id];
        if (!jsId.isString() || jsId.asString().empty())
            continue;
        auto view = drawnSubNViewNamed(allSubNViews(), jsId.asString());
        if (!view)
            continue;
        // Styles change only when given as a dictionary; a description without them keeps the
        // view's current options and layout, and its tags are still drawn.
        if (auto const& styles = description[g_tmb_string_styles]; styles.isDictionary()) {
            view->setOptions(styles.asDictionary());
            layoutNView(view);
        }
        // The plugin that made the view answers what its items name, as when it draws them.
        auto const context = view->context();
        // dynamic_cast gives null both for a null context and for one that does not provide
        // DrawListSources; either way the empty sources are used.
        auto const* sources = dynamic_cast<runtime::window::DrawListSources const*>(context.get());
        runtime::window::drawList(description["tags"], *view, drawingPage, sources ? *sources : unnamed);
    }
}

// Sends both lists on every call, so each setter below changes only its own list and then lets the
// engine replace the whole user content.
void TMBCoreAppFrame::applyUserContent() { m_webEngine->setUserContent(m_styleSheets, m_preloadScripts); }

// Replaces every style sheet with this one text; an empty string still leaves one empty sheet.
void TMBCoreAppFrame::setCssText(std::string css)
{
    record("setCssText", css);
    m_styleSheets = { std::move(css) };
    applyUserContent();
}

// The call is recorded before the path check, so rejected paths still show in the records; a path
// that does not resolve or lies outside the page roots leaves the current sheets untouched.
void TMBCoreAppFrame::setCssFile(std::string path)
{
    record("setCssFile", path);
    auto const file = pagePathOf(path);
    if (!file || !isInsidePageRoots(file->string()))
        return;
    m_styleSheets = { fileText(*file) };
    applyUserContent();
}

// Adds to the scripts already set; the same path given twice is read and appended twice.
void TMBCoreAppFrame::appendPreloadJsFile(std::string path)
{
    record("appendPreloadJsFile", path);
    auto const file = pagePathOf(path);
    if (!file || !isInsidePageRoots(file->string()))
        return;
    m_preloadScripts.push_back(fileText(*file));
    applyUserContent();
}

// Like setCssFile, but for preload scripts: this one file replaces all scripts set before.
void TMBCoreAppFrame::setPreloadJsFile(std::string path)
{
    record("setPreloadJsFile", path);
    auto const file = pagePathOf(path);
    if (!file || !isInsidePageRoots(file->string()))
        return;
    m_preloadScripts = { fileText(*file) };
    applyUserContent();
}

void TMBCoreAppFrame::setBounce(foundation::Value options) { record("setBounce", std::move(options)); }

void TMBCoreAppFrame::resetBounce() { record("resetBounce"); }

// An intercepted URL returns before the base URL is changed or anything loads; an empty baseURL
// keeps the base URL already set.
void TMBCoreAppFrame::loadPage(std::string const& url, std::string const& baseURL, foundation::Value headers)
{
    record("loadPage", foundation::Value::array({ url, baseURL, std::move(headers) }));
    if (interceptsUrlLoading(url))
        return;
    if (!baseURL.empty())
        setBaseURL(baseURL);
    openPage(url);
}

void TMBCoreAppFrame::loadData(std::vector<std::uint8_t> bytes, std::string const& mimeType, std::string const& encoding,
    std::string const& baseURL)
{
    VX_CHECK_MAIN_THREAD();
    record("loadData", foundation::Value::array({ foundation::Value(bytes), mimeType, encoding, baseURL }));
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // The will-load notification goes out before the frame is marked loading and before the engine
    // starts.
    center.post(TMBCoreAppFrameWillLoadNotificationKey, Ref<NSObject>(this));
    m_loading = true;
    // The callback holds the frame weakly: if the frame is gone when the load finishes, the result
    // is dropped and pageDidLoad never runs.
    m_webEngine->loadData(std::move(bytes), mimeType, encoding, baseURL, [frame = Weak<TMBCoreAppFrame>(this)](foundation::ErrorOr<void> loaded) {
        if (auto self = frame.lock())
            self->pageDidLoad(loaded, "data");
    });
}

// Goes through loadPage, so a URL override set meanwhile can intercept the reload; does nothing
// while m_pagePath is empty.
void TMBCoreAppFrame::reload()
{
    record("reload");
    if (!m_pagePath.empty())
        loadPage(m_pagePath);
}

// The options are only recorded: the history is cleared and an empty HTML document is loaded
// through loadData, which posts the will-load notification as any data load does.
void TMBCoreAppFrame::rebulidWebViewWithOptions(foundation::Value options)
{
    record("rebulidWebViewWithOptions", std::move(options));
    m_webEngine->clearHistory();
    loadData({}, "text/html", "utf-8", {});
}

// Any dictionary turns interception on for later loadPage calls; any other value turns it off.
void TMBCoreAppFrame::overrideUrlLoading(foundation::Value options)
{
    record("overrideUrlLoading", options);
    m_urlOverride = std::move(options);
}

// A URL is intercepted when the override is a dictionary and its "match" is either not a string or
// a pattern the URL matches; an override of {} or {"match": 5} intercepts every URL. An
// intercepted load posts the notification and the caller stops.
bool TMBCoreAppFrame::interceptsUrlLoading(std::string const& url)
{
    if (!m_urlOverride.isDictionary())
        return false;
    auto const& match = m_urlOverride["match"];
    if (match.isString() && !urlMatchesPattern(url, match.asString()))
        return false;
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameOverrideUrlLoadingNotificationKey, Ref<NSObject>(this),
        foundation::Value::dictionary({ { "url", url } }));
    return true;
}

void TMBCoreAppFrame::setResourceRules(std::vector<runtime::ResourceRule> rules)
{
    VX_CHECK_MAIN_THREAD();
    // Drops each rule whose file lies outside the page roots before storing and handing the rest
    // to the engine; an empty list clears the rules, and unlike most setters here nothing is
    // recorded.
    std::erase_if(rules, [this](runtime::ResourceRule const& rule) { return !isInsidePageRoots(rule.file.string()); });
    m_resourceRules = std::move(rules);
    m_webEngine->setResourceRules(m_resourceRules);
}

void TMBCoreAppFrame::test(foundation::Value value) { record("test", std::move(value)); }

void TMBCoreAppFrame::brennixCancelInterceptUrl() { record("brennixCancelInterceptUrl"); }

void TMBCoreAppFrame::setPullToRefresh(foundation::Value options)
{
    record("setPullToRefresh", options);
    // Support is on only for a dictionary whose "support" reads true; turning it off leaves
    // m_refreshing as it was.
    m_pullToRefresh = options.isDictionary() && options["support"].asBool();
}

void TMBCoreAppFrame::beginPullToRefresh(Ref<NSObject>)
{
    record("beginPullToRefresh");
    // Goes through pulledToRefresh, so the same guards apply as for a pull by the person.
    pulledToRefresh();
}

void TMBCoreAppFrame::endPullToRefresh(Ref<NSObject>)
{
    record("endPullToRefresh");
    // Clears the flag so that the next pull posts again; nothing is posted here.
    m_refreshing = false;
}

void TMBCoreAppFrame::pulledToRefresh()
{
    // Posts once per refresh: while m_refreshing is set, further pulls are ignored until
    // endPullToRefresh clears it.
    if (!m_pullToRefresh || m_refreshing)
        return;
    m_refreshing = true;
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameRefreshTableHeaderEndNotificationKey, Ref<NSObject>(this));
}

void TMBCoreAppFrame::setNViewSuperView(Ref<TMBCoreAppFrame> child, bool replace)
{
    // A null child returns before anything is recorded. Without replace, a child whose superview
    // is already this frame stays as it is; otherwise it is appended under its frame id.
    if (!child)
        return;
    record("setNViewSuperView", foundation::Value::array({ child->frameID(), replace }));
    if (replace || child->superview().get() != this)
        appendNView(child, child->frameID());
}

void TMBCoreAppFrame::layoutChildren()
{
    record("layoutChildren");
    // Only schedules a layout pass; nothing moves here.
    setNeedsLayout();
}

void TMBCoreAppFrame::NWindowShowSetOptionAnimationDestLayoutRect(CGRect rect)
{
    record("NWindowShowSetOptionAnimationDestLayoutRect",
        foundation::Value::array({ rect.origin.x, rect.origin.y, rect.size.width, rect.size.height }));
    // The destination rect is taken at once, with no animation, and a layout pass is scheduled for
    // the subviews.
    setFrame(rect);
    setNeedsLayout();
}
