/*
 * Hands scripts the web engines of app frames as kept objects and forgets them when their frame
 * closes. getWebviewById and currentWebview keep an object and index its key to it. getWebviewById
 * also registers, once, for the frame-close notification, whose handler removes the keys indexed
 * to the closed frame's engine.
 */
#include "bridge/invocation/tg_invocation.h"

#include "bridge/invocation/value_records.h"
#include "platform/foundation/notification_center.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

using foundation::Value;

TGInvocation::Answer TGInvocation::getWebviewById(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    auto app = appContext();
    auto windows = app ? app->appWindow() : nullptr;
    // Any missing link in the chain answers null: the app context, its window stack, the frame
    // with the ID at index 0, or that frame's engine.
    auto frame = windows ? windows->getFrameByID(runtime::CallArguments(*method).string(0).value_or("")) : nullptr;
    auto engine = frame ? frame->webEngine() : nullptr;
    if (!engine)
        return resultWithNull();
    std::string key = keepObject(engine);
    m_objects.indexForWindow(key, engine.get());
    observeFrameClose();
    // The window is the view that shows the engine's page.
    return resultWithJSON(bridge::invocation::objectRecord(std::string(frame->className()), std::move(key)));
}

TGInvocation::Answer TGInvocation::currentWebview(Ref<TGMethod>)
{
    if (!frameCanInvocate())
        return resultWithNull();
    auto frame = JSFrameContext();
    if (!frame)
        return resultWithNull();
    std::string key = keepObject(frame);
    m_objects.indexForWindow(key, frame.get());
    return resultWithJSON(bridge::invocation::objectRecord(std::string(frame->className()), std::move(key)));
}

void TGInvocation::observeFrameClose()
{
    // exchange makes the registration happen once however often engines are handed out; the
    // destructor reads the same flag to remove the observer.
    if (m_observerFrameClose.exchange(true))
        return;
    // The handler holds a weak reference, so a notification arriving after this object is gone
    // does nothing.
    Weak<TGInvocation> weakSelf(this);
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameDidCloseNotificationKey, nullptr,
        [weakSelf](foundation::NSNotification const& notification) {
            if (auto self = weakSelf.lock())
                self->doFrameClose(notification.object.get());
        });
}

void TGInvocation::doFrameClose(NSObject const* closed)
{
    // Objects that are not frames, and frames without an engine, remove nothing.
    auto const* frame = dynamic_cast<TMBCoreAppFrame const*>(closed);
    if (auto engine = frame ? frame->webEngine() : nullptr)
        m_objects.removeKeysIndexedTo(engine.get());
}

TGInvocation::~TGInvocation()
{
    if (m_observerFrameClose)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}
