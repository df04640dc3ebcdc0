#pragma once

// The runtime's native share panel, for the whole app or for the current page, outside any
// script call: an action sheet with an entry per available chat or social service and a last
// entry for the system sheet. The choice becomes a share message for the chosen service or the
// system sheet, handed over through the panel's own share manager (QNDROVShareManager).
//
// Entries (titles through the user texts), in the order of the manager's services, then "More
// sharing": "QQ friends" (page share, a "qq" service) 3, "WeChat friends" 1 and "WeChat
// Moments" 0 (a "weixin" service), "Sina Weibo" (page share, a "sinaweibo" service) 2, "More
// sharing" 4. The sheet's title is "Share", its cancel button "Cancel".
//
// An application share with an id and a link also asks the short-link service (the engine's
// shortLinkService setting) at "/sd/reg" for a short link; a text "surl" holding an http or
// https address replaces the shared link from the next choice on. Any other answer, and a
// failure, change nothing.
//
// Fields not given by a call keep the values of earlier calls: the panel is one long-lived
// instance. Choice 4 of a page share shares the page's content and link.
//
// The runtime shows the panel by name: the class method "Instance" and the entry points below,
// whose text arguments are NSStrings or nil.
//
// Threading: main thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <optional>
#include <string>

class QNDROVShareManager;
namespace uikit {
class UIActionSheet;
}

class QNDrovShareView : public uikit::UIView {
    OBJC_CLASS(QNDrovShareView, uikit::UIView)
public:
    enum Choice : std::int64_t { Moments = 0, Friends = 1, Weibo = 2, QQ = 3, More = 4 };

    static void defineMethods(objc::ClassBuilder<QNDrovShareView>&);
    static Ref<QNDrovShareView> Instance();
    static void resetInstance();

    QNDrovShareView() = default;

    // "showSharePanel:Title:Content:Href:": a page share.
    void showSharePanelTitle(Ref<uikit::UIView> view, std::optional<std::string> title, std::optional<std::string> content,
        std::optional<std::string> href);
    // "showSharePanel:AppName:AppID:IconPath:": an application share.
    void showSharePanelApp(Ref<uikit::UIView> view, std::optional<std::string> name, std::optional<std::string> appID,
        std::optional<std::string> iconPath);
    // "showSharePanel:AppName:AppID:IconPath:Href:content:": the same with a link and content;
    // asks for the short link when both id and link are given.
    void showSharePanelAppHref(Ref<uikit::UIView> view, std::optional<std::string> name, std::optional<std::string> appID,
        std::optional<std::string> iconPath, std::optional<std::string> href, std::optional<std::string> content);
    // "showSystemShare:AppName:AppID:IconPath:Href:content:": choice 4 at once with the stored
    // link and content.
    void showSystemShare(Ref<uikit::UIView> view, std::optional<std::string> name, std::optional<std::string> appID,
        std::optional<std::string> iconPath, std::optional<std::string> href, std::optional<std::string> content);

    // "actionSheet:clickedButtonAtIndex:".
    void actionSheetClicked(Ref<NSObject> sheet, long index);
    // The message of a choice in the current mode (test face and makeShareByType:).
    foundation::Value messageFor(Choice choice) const;
    void makeShareByType(Choice choice);

    Ref<QNDROVShareManager> shareManager();
    std::optional<std::string> const& shareHref() const { return m_shareHref; }
    Ref<uikit::UIActionSheet> actionSheet() const { return m_actionSheet; }
    // Test face: how many short-link requests have ended (answered or failed).
    int shortLinkRequestsEnded() const { return m_shortLinkRequestsEnded; }

private:
    void showSheet(Ref<uikit::UIView> view, bool pageShare);
    void requestShortLink();
    void handOver(std::string const& type, foundation::Value message);

    Ref<uikit::UIActionSheet> m_actionSheet;
    Ref<QNDROVShareManager> m_shareManager;
    std::optional<std::string> m_name;
    std::optional<std::string> m_appID;
    std::optional<std::string> m_shareHref;
    std::optional<std::string> m_shareContent;
    std::optional<std::string> m_iconPath;
    std::optional<std::string> m_browserHref;
    std::int32_t m_curShareType { 0 };
    int m_shortLinkRequestsEnded { 0 };
};
