/*
 * Watches frame notifications for the launch frame's first load outcome. A successful load only
 * stops the watching. A failed load stops it and calls the handler only when the failure is the
 * page engine's load failure. Other frames are ignored, and destruction removes the observers in
 * case no outcome arrived.
 */
#include "host/launch_page_watch.h"

#include "platform/foundation/notification_center.h"
#include "runtime/web/tmb_page_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"

namespace host {

namespace {

Ref<TMBCoreAppFrame> launchFrame(foundation::NSNotification const& notification)
{
    auto frame = objc::ref_cast<TMBCoreAppFrame>(notification.object);
    // Answers null for an object that is not a TMBCoreAppFrame or is a frame of another kind.
    return frame && frame->kind() == TMBCoreAppFrameKindLaunch ? frame : nullptr;
}

}

LaunchPageWatch::LaunchPageWatch(std::function<void(std::string const&)> failed)
    : m_failed(std::move(failed))
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.addObserver(this, TMBCoreAppFrameDidLoadNotificationKey, nullptr, [this](foundation::NSNotification const& notification) {
        if (launchFrame(notification))
            foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    });
    center.addObserver(this, TMBCoreAppFrameLoadFailedNotificationKey, nullptr, [this](foundation::NSNotification const& notification) {
        auto frame = launchFrame(notification);
        if (!frame)
            return;
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
        auto const& failure = frame->loadFailure();
        // Any other failure of the launch frame ends the watch without calling the handler.
        if (failure && failure->domain == TMBWebEngineErrorDomain && failure->code == TMBWebEngineLoadFailed)
            m_failed(failure->message);
    });
}

LaunchPageWatch::~LaunchPageWatch() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

}
