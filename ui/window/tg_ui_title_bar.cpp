// The title bar's buttons and search input, and pull to refresh.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "ui/window/window_arguments.h"

#include <utility>

using foundation::Value;

namespace {

// Operation codes for titleNViewButtonCom, one per frame method. They start at 1, so 0 or any
// other unlisted code falls to the default case and does nothing.
enum TitleButtonOperation : int {
    SetBadge = 1,
    RemoveBadge = 2,
    ShowRedDot = 3,
    HideRedDot = 4,
    SetStyle = 5,
};

}

// Finds the frame named by P[0] and hands the whole of P, not only its tail, to the frame method
// the code selects. A missing frame or an unknown code returns without any effect or error.
void TGUI::titleNViewButtonCom(Value const& P, int code)
{
    auto frame = frameNamed(runtime::CallArguments(P)[0]);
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

// Each script entry unboxes its argument and routes it through titleNViewButtonCom with a fixed
// operation, so all five share one frame lookup.
void TGUI::JSWindow_setTitleNViewButtonBadge(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), SetBadge); }
void TGUI::JSWindow_removeTitleNViewButtonBadge(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), RemoveBadge); }
void TGUI::JSWindow_showTitleNViewButtonRedDot(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), ShowRedDot); }
void TGUI::JSWindow_hideTitleNViewButtonRedDot(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), HideRedDot); }
void TGUI::JSWindow_setTitleNViewButtonStyle(Arg arg) { titleNViewButtonCom(foundation::unbox(arg), SetStyle); }

void TGUI::JSWindow_setTitleNViewSearchInputFocus(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->setTitleNViewSearchInputFocus(P.value());
}

void TGUI::JSWindow_setTitleNViewSearchInputText(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->setTitleNViewSearchInputText(P.value());
}

// Gives null when no frame matches the target. Otherwise it wraps the frame's search text as a
// string result.
TGUI::Data TGUI::JSWindow_Sync_getTitleNViewSearchInputText(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    return frame ? resultWithString(frame->getTitleNViewSearchInputText(P.value())) : nullptr;
}

void TGUI::JSWindow_beginPullToRefresh(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->beginPullToRefresh(nullptr);
}

void TGUI::JSWindow_endPullToRefresh(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->endPullToRefresh(nullptr);
}

// Returns at once for a null P, so neither the frame nor the callback tracking is touched. Options
// that are not a dictionary become an empty Value rather than stopping the call.
void TGUI::JSWindow_setPullToRefresh(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (P.value().isNull())
        return;
    auto const own = P.own();
    Value const options = own[0].isDictionary() ? own[0] : Value();
    auto frame = frameNamed(P.target());
    auto const callbackId = own.string(1);
    // A callback is recorded only when both a frame and a string id in P[1][1] exist.
    if (frame && callbackId) {
        // std::exchange sets the flag and returns its old value, so the refresh-end observer and
        // the frame-close observation are installed only on the first registration.
        if (!std::exchange(m_observesRefreshEnds, true)) {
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
        m_pRefeshCBTrack.add(frame->frameID(), *callbackId, JSFrameContextID());
    }
    // The frame is configured even when no callback id was given.
    if (frame)
        frame->setPullToRefresh(options);
}

// Drops refresh ends from frames outside this plugin's app. keepCallback stays true so the same
// tracked callback fires again on every later refresh end of that frame.
void TGUI::handleRefreshEnd(TMBCoreAppFrame& frame)
{
    if (!belongsToApp(frame.appContext().get()))
        return;
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK);
    result->setKeepCallback(true);
    m_pRefeshCBTrack.send(frame.frameID(), result);
}
