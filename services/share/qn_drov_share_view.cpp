/*
 * Implements the process-wide share panel. The runtime calls one of four selectors with texts,
 * where nil means not given, and the panel stores them. It then shows an action sheet of the
 * services the manager holds or, for the system share, goes straight to More. A tapped row is
 * matched back to a choice by its localized title. messageFor builds that choice's message from
 * the stored texts and the share kind (1 page, 0 app), and handOver gives it to the service of
 * that type. An app share that gives both an app id and a link can have its link replaced later by
 * a short link.
 */
#include "services/share/qn_drov_share_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_action_sheet.h"
#include "runtime/device/jt_device_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/net/http_form_post.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/share/qn_drov_share_manager.h"
#include "services/share/tg_share.h"

#include <array>

OBJC_DEFINE_CLASS(QNDrovShareView)

namespace {

// Follows the quoted app name to form the default app-share content.
constexpr char kAppPraise[] = "是个很赞的App，如果你有ostrel引擎还能省流量秒装，快来体验吧!";

// A function-local static, so the panel lasts until resetInstance clears it; Instance makes it on
// demand.
Ref<QNDrovShareView>& sharedPanel()
{
    static Ref<QNDrovShareView> panel;
    return panel;
}

// One sheet row: the localization key of its title, the choice it triggers, the service id it
// needs, and whether only page shares show it. The QQ and Weibo rows never appear in an app share.
struct PanelEntry {
    char const* key;
    QNDrovShareView::Choice choice;
    char const* type;
    bool pageShareOnly;
};

// In the order a service's entries show.
constexpr std::array<PanelEntry, 4> kServiceEntries { {
    { "QQ friends", QNDrovShareView::QQ, "qq", true },
    { "WeChat friends", QNDrovShareView::Friends, "weixin", false },
    { "WeChat Moments", QNDrovShareView::Moments, "weixin", false },
    { "Sina Weibo", QNDrovShareView::Weibo, "sinaweibo", true },
} };
// Always the last row, shown even when no service matches any entry.
constexpr char kMoreSharing[] = "More sharing";

// For example, ("Nice", "x") gives "Nice" in double quotes, a space, then x.
std::string quotedPair(std::string const& first, std::string const& second) { return "\"" + first + "\" " + second; }

// Falls back to the settings' default when there is no engine or no settings.
std::string shortLinkService()
{
    auto engine = TMBCore::Instance();
    return engine && engine->settings() ? engine->settings()->shortLinkService() : TMBCoreSettings::kDefaultShortLinkService;
}

// Only these two prefixes count, case-sensitively; any other text is refused.
bool isWebAddress(std::string const& text) { return text.starts_with("http://") || text.starts_with("https://"); }

// A text argument of a call by name: an NSString, or nil for none.
std::optional<std::string> textArgument(Ref<NSObject> const& object)
{
    auto text = objc::ref_cast<foundation::NSString>(object);
    return text ? std::optional(text->string()) : std::nullopt;
}

}

void QNDrovShareView::defineMethods(objc::ClassBuilder<QNDrovShareView>& b)
{
    using Text = Ref<NSObject>;
    b.classMethod("Instance", &QNDrovShareView::Instance);
    b.method("actionSheet:clickedButtonAtIndex:", &QNDrovShareView::actionSheetClicked);
    // The runtime shows the panel by these names; nil stands for a text not given.
    b.method("showSharePanel:Title:Content:Href:", +[](QNDrovShareView& self, Ref<uikit::UIView> view, Text title, Text content, Text href) {
        self.showSharePanelTitle(std::move(view), textArgument(title), textArgument(content), textArgument(href));
    });
    b.method("showSharePanel:AppName:AppID:IconPath:", +[](QNDrovShareView& self, Ref<uikit::UIView> view, Text name, Text appID, Text iconPath) {
        self.showSharePanelApp(std::move(view), textArgument(name), textArgument(appID), textArgument(iconPath));
    });
    b.method("showSharePanel:AppName:AppID:IconPath:Href:content:",
        +[](QNDrovShareView& self, Ref<uikit::UIView> view, Text name, Text appID, Text iconPath, Text href, Text content) {
            self.showSharePanelAppHref(std::move(view), textArgument(name), textArgument(appID), textArgument(iconPath), textArgument(href),
                textArgument(content));
        });
    b.method("showSystemShare:AppName:AppID:IconPath:Href:content:",
        +[](QNDrovShareView& self, Ref<uikit::UIView> view, Text name, Text appID, Text iconPath, Text href, Text content) {
            self.showSystemShare(std::move(view), textArgument(name), textArgument(appID), textArgument(iconPath), textArgument(href),
                textArgument(content));
        });
}

Ref<QNDrovShareView> QNDrovShareView::Instance()
{
    auto& panel = sharedPanel();
    if (!panel)
        panel = objc::make<QNDrovShareView>();
    return panel;
}

// The next Instance makes a fresh panel with no stored texts and no manager.
void QNDrovShareView::resetInstance() { sharedPanel() = nullptr; }

// Made on first use and kept, so its services load once for the panel's life.
Ref<QNDROVShareManager> QNDrovShareView::shareManager()
{
    if (!m_shareManager)
        m_shareManager = objc::make<QNDROVShareManager>();
    return m_shareManager;
}

void QNDrovShareView::showSharePanelTitle(Ref<uikit::UIView> view, std::optional<std::string> title,
    std::optional<std::string> content, std::optional<std::string> href)
{
    // Any single given value, even just the view, shows the sheet. Texts not given keep their
    // earlier values, so a previous call's content or link carries over.
    if (!view && !title && !content && !href)
        return;
    m_curShareType = 1;
    if (content)
        m_shareContent = std::move(content);
    if (href)
        m_browserHref = std::move(href);
    showSheet(std::move(view), true);
}

void QNDrovShareView::showSharePanelApp(Ref<uikit::UIView> view, std::optional<std::string> name,
    std::optional<std::string> appID, std::optional<std::string> iconPath)
{
    if (!view && !name && !appID && !iconPath)
        return;
    m_curShareType = 0;
    if (name)
        m_name = std::move(name);
    if (appID)
        m_appID = std::move(appID);
    if (iconPath)
        m_iconPath = std::move(iconPath);
    showSheet(std::move(view), false);
}

void QNDrovShareView::showSharePanelAppHref(Ref<uikit::UIView> view, std::optional<std::string> name,
    std::optional<std::string> appID, std::optional<std::string> iconPath, std::optional<std::string> href,
    std::optional<std::string> content)
{
    // Only the app arguments are tested, so a call giving just a link and content does nothing.
    if (!view && !name && !appID && !iconPath)
        return;
    m_curShareType = 0;
    // Taken before the arguments are moved on. Only a call that gives both asks for a short link,
    // and the request goes out after the sheet is shown, using the stored values.
    bool const askShortLink = appID && href;
    if (href)
        m_shareHref = std::move(href);
    if (content)
        m_shareContent = std::move(content);
    showSharePanelApp(std::move(view), std::move(name), std::move(appID), std::move(iconPath));
    if (askShortLink)
        requestShortLink();
}

// View, link and content are ignored, yet a link or content stored by earlier calls still shapes
// the More message.
void QNDrovShareView::showSystemShare(Ref<uikit::UIView>, std::optional<std::string> name, std::optional<std::string> appID,
    std::optional<std::string> iconPath, std::optional<std::string>, std::optional<std::string>)
{
    if (name)
        m_name = std::move(name);
    if (appID)
        m_appID = std::move(appID);
    if (iconPath)
        m_iconPath = std::move(iconPath);
    m_curShareType = 0;
    makeShareByType(More);
}

void QNDrovShareView::showSheet(Ref<uikit::UIView> view, bool pageShare)
{
    std::vector<std::string> titles;
    // Rows follow the services' order, then the table's order, so one weixin service yields two
    // rows.
    for (auto const& service : shareManager()->getServices()) {
        for (auto const& entry : kServiceEntries) {
            if ((entry.pageShareOnly && !pageShare) || service->JSDict()["id"] != foundation::Value(entry.type))
                continue;
            titles.push_back(QNLocalizable::userLocalizedStringForKey(entry.key));
        }
    }
    titles.push_back(QNLocalizable::userLocalizedStringForKey(kMoreSharing));
    auto sheet = objc::make<uikit::UIActionSheet>();
    // The panel is the sheet's delegate, so taps return through actionSheet:clickedButtonAtIndex:.
    m_actionSheet = sheet->initWithTitle(QNLocalizable::userLocalizedStringForKey("Share"), Ref<NSObject>(this),
        QNLocalizable::userLocalizedStringForKey("Cancel"), std::nullopt, titles);
    if (m_actionSheet)
        m_actionSheet->showInView(std::move(view));
}

void QNDrovShareView::actionSheetClicked(Ref<NSObject> sheet, long index)
{
    auto shown = objc::ref_cast<uikit::UIActionSheet>(sheet);
    if (!shown)
        return;
    // Matching is by localized title: the cancel button or any unknown title does nothing, and two
    // keys that localize alike resolve to the first in this list.
    auto const title = shown->buttonTitleAtIndex(index);
    for (auto const& [key, choice] : std::array<std::pair<char const*, Choice>, 5> { {
             { "QQ friends", QQ }, { "WeChat Moments", Moments }, { "WeChat friends", Friends }, { "Sina Weibo", Weibo },
             { kMoreSharing, More } } }) {
        if (title == QNLocalizable::userLocalizedStringForKey(key)) {
            makeShareByType(choice);
            return;
        }
    }
}

foundation::Value QNDrovShareView::messageFor(Choice choice) const
{
    std::string const name = m_name.value_or("");
    std::string const appID = m_appID.value_or("");
    // With name N and app id 7, the default content is N in quotes followed by the praise text.
    // The default link is the short-link service, then /s/7?__f=d3&__drovel.
    std::string const defaultContent = "\"" + name + "\"" + kAppPraise;
    std::string const defaultLink = shortLinkService() + "/s/" + appID + "?__f=d3&__drovel";
    std::string const defaultContentWithLink = defaultContent + " " + defaultLink;
    auto const timeline = foundation::Value::dictionary({ { "scene", "WXSceneTimeline" } });
    auto const session = foundation::Value::dictionary({ { "scene", "WXSceneSession" } });
    foundation::Value::Dictionary message;
    // Adds the icon as a file URL only when a path is stored; the path is prefixed as given.
    auto icon = [&] {
        if (m_iconPath)
            message.set("pictures", foundation::Value::array({ "file://" + *m_iconPath }));
    };

    if (m_curShareType == 1) {
        std::string const content = m_shareContent.value_or("");
        std::string const link = m_browserHref.value_or("");
        switch (choice) {
        // Moments carry no separate content: the quoted content and the link form the title.
        case Moments:
            message.set("title", quotedPair(content, link));
            message.set("extra", timeline);
            break;
        case Friends:
            message.set("title", content);
            message.set("content", content);
            if (m_browserHref)
                message.set("href", link);
            message.set("extra", session);
            break;
        case Weibo:
            message.set("title", content);
            message.set("content", quotedPair(content, link));
            break;
        case QQ:
            if (m_shareContent)
                message.set("content", content);
            if (m_browserHref)
                message.set("href", link);
            icon();
            break;
        case More:
            // A page share's content and link, which is what the page shares elsewhere too.
            if (m_shareContent)
                message.set("content", content);
            if (m_browserHref)
                message.set("href", link);
            break;
        }
        return message;
    }

    // A stored content or link wins over the default; an empty stored string still wins, because
    // only absence falls back.
    std::string const contentOrDefault = m_shareContent.value_or(defaultContent);
    std::string const linkOrDefault = m_shareHref.value_or(defaultLink);
    switch (choice) {
    case Moments:
        // With a stored link, the title quotes the content (or the name) before that link. Without
        // one, it is the default content and link, and any stored content is ignored.
        message.set("title", m_shareHref ? quotedPair(m_shareContent.value_or(name), *m_shareHref) : defaultContentWithLink);
        message.set("extra", timeline);
        break;
    case Friends:
        message.set("title", name);
        message.set("content", contentOrDefault);
        message.set("href", linkOrDefault);
        message.set("extra", session);
        break;
    case Weibo:
        message.set("title", name);
        message.set("content", m_shareHref ? quotedPair(m_shareContent.value_or(name), *m_shareHref) : defaultContentWithLink);
        icon();
        break;
    case QQ:
    case More:
        message.set("content", contentOrDefault);
        message.set("href", linkOrDefault);
        icon();
        break;
    }
    return message;
}

void QNDrovShareView::makeShareByType(Choice choice)
{
    auto message = messageFor(choice);
    // Both weixin choices go to one service, and the scene in extra tells them apart. More goes to
    // the manager's runtime share, not to a single service.
    switch (choice) {
    case Moments:
    case Friends:
        handOver("weixin", std::move(message));
        break;
    case Weibo:
        handOver("sinaweibo", std::move(message));
        break;
    case QQ:
        handOver("qq", std::move(message));
        break;
    case More:
        shareManager()->shareRuntimeMessage(message);
        break;
    }
}

void QNDrovShareView::handOver(std::string const& type, foundation::Value message)
{
    auto manager = shareManager();
    // Called only to load the services before the lookup by type.
    manager->getServices();
    auto service = manager->getShareObjectByType(type);
    // An unknown type, or a service the manager did not keep, drops the message.
    if (!service)
        return;
    service->setJSFrameContext(manager->JSFrameContext());
    // A service without a token is asked to authorize; the send follows right after, in the same
    // call.
    if (service->getToken().empty())
        service->authorize(TGMethod::withoutArguments(std::string()));
    // The message goes third, after an empty callback id and type, matching the argument order
    // sendToService uses.
    service->send(TGMethod::create({ "", "", std::move(message) }, std::string()));
}

void QNDrovShareView::requestShortLink()
{
    if (!m_appID || !m_shareHref)
        return;
    // Copied so the request fields stay fixed even if m_shareHref changes before the answer.
    auto const link = *m_shareHref;
    foundation::Value::Dictionary const fields {
        { "appid", *m_appID },
        { "deviceid", JTDeviceInfo::uniqueAppInstanceIdentifier() },
        { "wap", link },
        { "stream", "url=" + URLEncodedStringEx(link) },
    };
    // Held weakly, so a pending request does not keep a reset panel alive; an answer arriving
    // after the panel went is dropped.
    Weak<QNDrovShareView> weakSelf(this);
    runtime::net::postForm(shortLinkService() + "/sd/reg", fields,
        [weakSelf](foundation::Value answer) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Counts every finished request, whether the answer holds a usable link or not.
            ++self->m_shortLinkRequestsEnded;
            auto const& surl = answer["surl"];
            // Only a web address in text becomes the shared link: anything else from the
            // service is ignored.
            if (surl.isString() && isWebAddress(surl.asString()))
                self->m_shareHref = surl.asString();
        },
        [weakSelf](Ref<foundation::NSError>) {
            if (auto self = weakSelf.lock())
                ++self->m_shortLinkRequestsEnded;
        });
}
