// The title bar's buttons and search input, and pull to refresh.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"

using foundation::Value;

namespace {

enum TitleButtonOperation : int {
    SetBadge = 1,
    RemoveBadge = 2,
    ShowRedDot = 3,
    HideRedDot = 4,
    SetStyle = 5,
};

}

void TGUI::titleNViewButtonCom(Value const& P, int code)
{
    auto frame = frameNamed(P[0]);
    if (!frame)
        return;
    switch (code) {
    case SetBadge: return frame->setTitleNViewButtonBadge(P);
    case RemoveBadge: return frame->removeTitleNViewButtonBadge(P);
    case ShowRedDot: return frame->showTitleNViewButtonRedDot(P);
    case HideRedDot: return frame->hideTitleNViewButtonRedDot(P);
    case SetStyle: return frame->setTitleNViewButtonStyle(P);
    default: return;
    }
}

void TGUI::JSWindow_setTitleNViewButtonBadge(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), SetBadge); }
void TGUI::JSWindow_removeTitleNViewButtonBadge(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), RemoveBadge); }
void TGUI::JSWindow_showTitleNViewButtonRedDot(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), ShowRedDot); }
void TGUI::JSWindow_hideTitleNViewButtonRedDot(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), HideRedDot); }
void TGUI::JSWindow_setTitleNViewButtonStyle(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), SetStyle); }

void TGUI::JSWindow_setTitleNViewSearchInputFocus(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->setTitleNViewSearchInputFocus(P);
}

void TGUI::JSWindow_setTitleNViewSearchInputText(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->setTitleNViewSearchInputText(P);
}

TGUI::Data TGUI::JSWindow_Sync_getTitleNViewSearchInputText(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    return frame ? resultWithString(frame->getTitleNViewSearchInputText(P)) : nullptr;
}

void TGUI::JSWindow_beginPullToRefresh(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->beginPullToRefresh(nullptr);
}

void TGUI::JSWindow_endPullToRefresh(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->endPullToRefresh(nullptr);
}

void TGUI::JSWindow_setPullToRefresh(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (P.isNull())
        return;
    Value const options = P[1][0].isDictionary() ? P[1][0] : Value();
    auto frame = frameNamed(P[0]);
    if (frame && P[1][1].isString()) {
        if (!m_pRefeshCBTrack) {
            m_pRefeshCBTrack.emplace();
            observeFrameCloses();
            foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameRefreshTableHeaderEndNotificationKey,
                nullptr, [plugin = Weak<TGUI>(this)](foundation::NSNotification const& posted) {
                    auto alive = plugin.lock();
                    auto posting = objc::ref_cast<TMBCoreAppFrame>(posted.object);
                    if (alive && posting)
                        alive->handleRefreshEnd(*posting);
                });
        }
        // One id per window: the latest.
        (*m_pRefeshCBTrack)[P[0].asString()] = { P[1][1].asString() };
    }
    if (frame)
        frame->setPullToRefresh(options);
}

void TGUI::handleRefreshEnd(TMBCoreAppFrame& frame)
{
    if (!m_pRefeshCBTrack || !belongsToApp(frame.appContext().get()))
        return;
    auto found = m_pRefeshCBTrack->find(frame.frameID());
    if (found == m_pRefeshCBTrack->end())
        return;
    for (auto const& callbackId : std::vector<std::string>(found->second)) {
        auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK);
        result->setKeepCallback(true);
        toCallback(callbackId, result);
    }
}
