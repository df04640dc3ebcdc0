/*
 * Turns a player view's reports into script events and tracks the engine's full screen for one
 * context. Every event is posted through asyncSendEvt to a later main-loop turn before it reaches
 * sendEvt. m_fullScreen records whether this context switched the engine on, so that only this
 * context switches it back.
 */
#include "media/playback/video/video_context_base.h"

#include "platform/foundation/boxing.h"
#include "platform/uikit/ui_types.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/main_thread_work.h"

using foundation::Value;

void VideoContextBase::playerViewTimeUpdate(Ref<NSObject>, float current, float total)
{
    // The time is clamped only against a positive total: 12.3 of 12 reports 12, and with a total
    // of 0 the current time goes out as it is.
    float const reported = total > 0 && current > total ? total : current;
    asyncSendEvt("timeupdate", Value::dictionary({ { "detail", Value::dictionary({ { "currentTime", reported }, { "duration", total } }) } }));
}

void VideoContextBase::playerViewEnterFullScreen(Ref<NSObject>, long orientation)
{
    // If the engine was already in full screen, the flag stays false, and leaveEngineFullScreen
    // will leave the engine alone.
    if (!TMBCore::isFullScreen()) {
        TMBCore::setFullScreen(true);
        m_fullScreen = true;
    }
    // Only the two portrait orientations count as vertical. Landscape, face-up or unknown values
    // all report "horizontal".
    bool const vertical = orientation == uikit::UIInterfaceOrientationPortrait || orientation == uikit::UIInterfaceOrientationPortraitUpsideDown;
    asyncSendEvt("fullscreenchange", Value::dictionary({ { "detail",
        Value::dictionary({ { "fullScreen", true }, { "direction", vertical ? "vertical" : "horizontal" } }) } }));
}

void VideoContextBase::clickFullScreenEvent(Ref<NSObject> detail) { asyncSendEvt("fullscreenclick", foundation::unbox(detail.get())); }

void VideoContextBase::controlstoggleEvent(Ref<NSObject> detail) { asyncSendEvt("controlstoggle", foundation::unbox(detail.get())); }

void VideoContextBase::hideStatusBar()
{
    // Engine full screen is what hides the status bar. showStatusBar turns it off without clearing
    // m_fullScreen, so leaving later still switches the engine off.
    if (m_fullScreen)
        TMBCore::setFullScreen(true);
}

void VideoContextBase::showStatusBar()
{
    if (m_fullScreen)
        TMBCore::setFullScreen(false);
}

void VideoContextBase::leaveEngineFullScreen()
{
    if (!m_fullScreen)
        return;
    TMBCore::setFullScreen(false);
    // The flag is cleared so that a second leave, or a later showStatusBar, no longer touches the
    // engine.
    m_fullScreen = false;
}

void VideoContextBase::reportExit()
{
    asyncSendEvt("fullscreenchange", Value::dictionary({ { "detail",
        Value::dictionary({ { "fullScreen", false }, { "direction", "vertical" } }) } }));
}

void VideoContextBase::asyncSendEvt(std::string const& name, std::optional<Value> params)
{
    // The name and parameters are copied into the task, so they stay valid after the caller's
    // values are gone.
    runtime::runLater(this, [name, params = std::move(params)](VideoContextBase& context) { context.sendEvt(name, params); });
}
