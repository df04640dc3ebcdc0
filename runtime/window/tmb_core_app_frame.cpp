#include "runtime/window/tmb_core_app_frame.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/plugin/plugin_hooks.h"
#include "runtime/plugin/tmb_plugin_host.h"
#include "runtime/web/tmb_web_engine.h"

#include <algorithm>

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
    b.property("appContext", &TMBCoreAppFrame::appContext);
    b.property("duration", &TMBCoreAppFrame::duration, &TMBCoreAppFrame::setDuration);
}

TMBCoreAppFrame::TMBCoreAppFrame() = default;

TMBCoreAppFrame::~TMBCoreAppFrame() = default;

Ref<TMBCoreAppFrame> TMBCoreAppFrame::create(Ref<TMBCoreApp> app, std::string frameID, int kind)
{
    auto frame = objc::make<TMBCoreAppFrame>();
    frame->m_app = app;
    frame->m_frameID = std::move(frameID);
    frame->m_viewUUID = foundation::NSUUID::UUID()->UUIDString();
    frame->m_kind = kind;
    if (app)
        frame->m_baseURL = folderURL(app->appInfo()->wwwPath());
    frame->m_webEngine = TMBWebEngine::create(frame);
    frame->m_pluginHost = std::make_unique<TMBPluginHost>(*frame);
    return frame;
}

Ref<TMBCoreApp> TMBCoreAppFrame::appContext() const { return m_app.lock(); }

Ref<TMBWebEngine> TMBCoreAppFrame::webEngine() const { return m_webEngine; }

void TMBCoreAppFrame::setParent(Ref<TMBCoreAppFrame> parent)
{
    if (auto old = m_parent.lock()) {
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
        if (child && !child->isClosing())
            children.push_back(child);
    }
    return children;
}

void TMBCoreAppFrame::loadPage(std::string const& url)
{
    std::filesystem::path path;
    if (url.starts_with(kFileScheme))
        path = url.substr(kFileScheme.size());
    else if (std::filesystem::path(url).is_absolute())
        path = url;
    else
        path = std::filesystem::path(m_baseURL.starts_with(kFileScheme) ? m_baseURL.substr(kFileScheme.size()) : m_baseURL) / url;
    path = path.lexically_normal();
    m_baseURL = folderURL(path.parent_path());
    dispatch::MainLoop::main().post([frame = Weak<TMBCoreAppFrame>(this), path] {
        if (auto alive = frame.lock())
            alive->runPage(path);
    });
}

void TMBCoreAppFrame::runPage(std::string const& path)
{
    if (m_closing)
        return;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.post(TMBCoreAppFrameWillLoadNotificationKey, Ref<NSObject>(this));
    if (m_loaded) {
        runtime::sendHook(m_pluginHost->plugins(), "onReset");
    }
    auto loaded = m_webEngine->loadScriptFile(path);
    if (!loaded) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
            "frame " + m_frameID + " failed to load " + path + ": " + loaded.error().message);
        center.post(TMBCoreAppFrameLoadFailedNotificationKey, Ref<NSObject>(this));
        return;
    }
    m_loaded = true;
    center.post(TMBCoreAppFrameDidLoadNotificationKey, Ref<NSObject>(this));
}

void TMBCoreAppFrame::tearDown()
{
    m_closing = true;
    m_pluginHost->releasePlugins();
    if (auto instance = std::move(m_pageInstance); instance && instance->respondsToSelector("destroyInstance"))
        objc::send(instance, "destroyInstance");
    m_webEngine->close();
}
