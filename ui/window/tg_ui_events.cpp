// Window events: listeners, their deliveries, callback entries and the back key.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/constants/tmb_window_strings.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/window/tmb_key_event_relay.h"
#include "runtime/window/tmb_webview_group.h"
#include "ui/window/window_arguments.h"
#include "ui/window/window_event_table.h"

#include <algorithm>

using foundation::NSNotification;
using foundation::Value;

namespace {

// Lets scripts listen for window events and the back key, and delivers those events to them.
// addEventListener files the caller's window id under each event name in _eventListeners. The
// first id filed under a name makes observe subscribe to that event's notifications, and each
// posted notification comes back through handleWindowEvent. handleWindowEvent finds the frame or
// group the notification concerns, keeps it only if it belongs to this plugin's app, and passes it
// to deliverToListeners. deliverToListeners sends a kept result to the callback id that
// setcallbackid stored in that frame's callBackHash. Key event names are counted in
// _keyEventCallback instead, and a flag defers the count until handleWebviewLoaded when the
// calling frame has not loaded yet.
constexpr char kSearchInputWindowKey[] = "NwindowId";

// Every listener gets {"evt": name}, plus "args" only when args is a dictionary. The callback is
// kept, so one script callback can receive many events.
Ref<TMBPluginResult> eventResult(std::string_view eventName, std::optional<Value> const& args)
{
    Value::Dictionary message { { "evt", std::string(eventName) } };
    if (args && args->isDictionary())
        message.set("args", *args);
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, Value(std::move(message)));
    result->setKeepCallback(true);
    return result;
}

}

// Listeners.

void TGUI::JSWindow_addEventListener(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const name = P.own().string(0);
    if (!name)
        return;
    // The event name is the call's own first argument, and the window id is the first of all
    // arguments.
    if (auto const* event = ui::windowEventNamed(*name)) {
        auto const windowId = P.all().string(0);
        if (!windowId)
            return;
        // try_emplace reports whether the name was new, so observe runs once per name however many
        // windows listen. Removals leave the entry in place, so it never runs again. Ids are not
        // deduplicated: adding "w1" twice gets "w1" each event twice.
        auto [entry, first] = _eventListeners.try_emplace(*name);
        entry->second.push_back(*windowId);
        if (first)
            observe(*event);
        return;
    }
    // Names that are neither table events nor key events are ignored.
    if (!ui::isWindowKeyEventName(*name))
        return;
    auto own = JSFrameContext();
    if (!own)
        return;
    own->keyEventDelegate()->addDelegate(this);
    // handleWebviewLoaded zeroes the back count after a load, so an add made before the load is
    // recorded as a flag and turned into a count there.
    if (own->isLoaded())
        addKeyJsListenerCount(*name);
    else
        _addJsBackKeyHandleAfterLoad = true;
}

void TGUI::JSWindow_removeEventLisenter(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const name = P.own().string(0).value_or("");
    // Only a key name that already has a count takes the key path. Every other name, including the
    // empty name from a missing argument, falls through to the listener table, where an unknown
    // name finds nothing.
    if (ui::isWindowKeyEventName(name) && _keyEventCallback && _keyEventCallback->contains(name)) {
        removeKeyJsListenerCount(name);
        return;
    }
    auto found = _eventListeners.find(name);
    auto const windowId = P.all().string(0);
    if (found != _eventListeners.end() && windowId)
        std::erase(found->second, *windowId);
}

// Returns a copy, which is empty for an unknown name.
std::vector<std::string> TGUI::listenersOf(std::string const& eventName) const
{
    auto found = _eventListeners.find(eventName);
    return found == _eventListeners.end() ? std::vector<std::string>() : found->second;
}

void TGUI::JSWindow_setcallbackid(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto const callerID = JSFrameContextID();
    if (!frame || callerID.empty())
        return;
    // The callback id is stored in the target frame's hash under the caller's frame id, the same
    // key deliverToListeners reads back. A missing id removes the entry, which silences delivery
    // to that caller.
    if (auto const callbackId = P.own().string(0))
        frame->callBackHash().set(callerID, *callbackId);
    else
        frame->callBackHash().remove(callerID);
}

// Observation: once per event name, for any sender, until the plugin goes.

void TGUI::observe(ui::WindowEvent const& event)
{
    // Close has its own single observer rather than the table's notifications.
    if (event.name == g_tmb_string_close)
        return observeFrameCloses();
    for (auto const& notification : event.notifications) {
        // The lambda holds the event by reference, so the table entry must outlive the
        // observation. Holding the plugin weakly makes a post after the plugin is gone do nothing.
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, std::string(notification), nullptr,
            [plugin = Weak<TGUI>(this), &event](NSNotification const& posted) {
                if (auto alive = plugin.lock())
                    alive->handleWindowEvent(event, posted);
            });
    }
}

// A closing window's own registrations go with it, after its "close" reached the listeners. They
// outlive the start of its close, when the kit's tables drop what is filed under a frame: the
// window still has events to send until it has closed.
void TGUI::observeFrameCloses()
{
    // std::exchange makes the close observer register only once per plugin.
    if (std::exchange(m_observesCloses, true))
        return;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameDidCloseNotificationKey, nullptr,
        [plugin = Weak<TGUI>(this)](NSNotification const& posted) {
            auto alive = plugin.lock();
            auto frame = objc::ref_cast<TMBCoreAppFrame>(posted.object);
            // Window ids are the scripts' own: another app's window under one of them is not this one.
            if (!alive || !frame || !alive->belongsToApp(frame->appContext().get()))
                return;
            // The close event is sent only when some script listens for it, but forgetWindow runs
            // for every closing frame of this app.
            if (alive->_eventListeners.contains(std::string(g_tmb_string_close)))
                alive->handleWindowEvent(*ui::windowEventNamed(g_tmb_string_close), posted);
            alive->forgetWindow(frame->frameID());
        });
}

void TGUI::forgetWindow(std::string const& windowId)
{
    // Clears the window from every event's ids, from the refresh tracking and from the
    // override-url listeners.
    for (auto& [name, ids] : _eventListeners)
        std::erase(ids, windowId);
    m_pRefeshCBTrack.remove(windowId);
    _overrideUrlListeners.remove(windowId);
}

bool TGUI::belongsToApp(NSObject const* frameApp) const
{
    auto app = appContext();
    // Compares app contexts by pointer identity; the answer is false when this plugin has no app.
    return app && frameApp == app.get();
}

void TGUI::handleWindowEvent(ui::WindowEvent const& event, NSNotification const& notification)
{
    auto own = JSFrameContext();
    auto stack = windowStack();
    if (!own || !stack)
        return;
    switch (event.delivery) {
    case ui::WindowEventDelivery::Common: {
        auto frame = objc::ref_cast<TMBCoreAppFrame>(notification.object);
        if (frame && belongsToApp(frame->appContext().get()))
            deliverToListeners(event.name, frame->frameID(), frame.get(), event.payload(frame.get(), notification));
        return;
    }
    case ui::WindowEventDelivery::Progress: {
        // A progress notification carries a two-element array whose first element is the frame;
        // any other shape is dropped.
        auto pair = objc::ref_cast<foundation::NSArray>(notification.object);
        auto frame = pair && pair->count() == 2 ? objc::ref_cast<TMBCoreAppFrame>(pair->objectAtIndex(0)) : nullptr;
        if (frame && belongsToApp(frame->appContext().get()))
            deliverToListeners(event.name, frame->frameID(), frame.get(), event.payload(frame.get(), notification));
        return;
    }
    case ui::WindowEventDelivery::Group: {
        // Group ids are the script's own: only a group of this app counts.
        auto const& groupId = notification.userInfo[g_tmb_string_id];
        if (!groupId.isString() || !stack->getWebviewGroupByID(groupId.asString()))
            return;
        // Group events use the plugin's own frame for the callback hash and the group id as its
        // key, and their payload is built without a frame.
        deliverToListeners(event.name, groupId.asString(), own.get(), event.payload(nullptr, notification), groupId.asString());
        return;
    }
    case ui::WindowEventDelivery::SearchInput: {
        // The object unboxes to a dictionary whose kSearchInputWindowKey entry names the window,
        // which is then looked up in the stack.
        Value const entries = foundation::unbox(notification.object);
        auto const& windowId = entries[kSearchInputWindowKey];
        auto frame = windowId.isString() ? stack->getFrameByID(windowId.asString()) : nullptr;
        if (frame && belongsToApp(frame->appContext().get()))
            deliverToListeners(event.name, frame->frameID(), frame.get(), event.payload(frame.get(), notification));
        return;
    }
    }
}

void TGUI::deliverToListeners(std::string_view eventName, std::string const& windowId, TMBCoreAppFrame* frame,
    std::optional<Value> const& args, std::optional<std::string> const& callbackKey)
{
    auto found = _eventListeners.find(std::string(eventName));
    if (found == _eventListeners.end() || !frame)
        return;
    // The default key is the plugin's own frame id, looked up in the hash of the frame the event
    // concerns. Example: that frame holds {ownId: "cb7"} and the ids are {"w1","w1","w2"}; an
    // event for "w1" sends two results to "cb7".
    auto const& callbackId = frame->callBackHash()[callbackKey.value_or(JSFrameContextID())];
    if (!callbackId.isString() || callbackId.asString().empty())
        return;
    // A copy: an answer may reach a page that changes the listeners.
    auto const ids = found->second;
    for (auto const& id : ids) {
        if (id == windowId)
            toCallback(callbackId.asString(), eventResult(eventName, args));
    }
}

// The back key.

void TGUI::addKeyJsListenerCount(std::string const& name)
{
    // The map is created on the first add. Until then keyListenerCount answers nullopt and
    // handleKeyEvent declines.
    if (!_keyEventCallback)
        _keyEventCallback.emplace();
    ++(*_keyEventCallback)[name];
}

void TGUI::resetJsListenerCount(std::string const& name)
{
    // Only an existing name is zeroed, and its entry stays, so removal still finds it.
    if (_keyEventCallback && _keyEventCallback->contains(name))
        (*_keyEventCallback)[name] = 0;
}

void TGUI::removeKeyJsListenerCount(std::string const& name)
{
    if (!_keyEventCallback)
        return;
    if (auto found = _keyEventCallback->find(name); found != _keyEventCallback->end() && found->second <= 1)
        _keyEventCallback->erase(found);
}

std::optional<int> TGUI::keyListenerCount(std::string const& name) const
{
    if (!_keyEventCallback)
        return std::nullopt;
    auto found = _keyEventCallback->find(name);
    return found == _keyEventCallback->end() ? std::nullopt : std::optional<int>(found->second);
}

void TGUI::handleWebviewLoaded()
{
    std::string const back(g_tmb_string_back);
    resetJsListenerCount(back);
    // Example: an add before load sets the flag; the load then leaves the count at 1 and clears
    // the flag. Without a deferred add, the count stays 0.
    if (_addJsBackKeyHandleAfterLoad)
        addKeyJsListenerCount(back);
    _addJsBackKeyHandleAfterLoad = false;
}

bool TGUI::canHandleKeyEvent(std::string const& name)
{
    auto const count = keyListenerCount(name);
    // Before the page loads, a deferred add already counts as handling the key.
    return count && *count > 0 ? true : _addJsBackKeyHandleAfterLoad;
}

bool TGUI::handleKeyEvent(int keyType, Ref<NSObject>)
{
    auto own = JSFrameContext();
    // Only the back key is handled, and only once some key listener has been counted.
    if (!_keyEventCallback || keyType != TMBKeyEventRelay::KeyTypeBack || !own)
        return false;
    if (!canHandleKeyEvent(std::string(g_tmb_string_back)))
        return false;
    // The callback id is read from the plugin's own frame under its own frame id. The reply
    // carries keyType backbutton and an empty keyCode.
    auto const& callbackId = own->callBackHash()[own->frameID()];
    toSucessCallback(callbackId.isString() ? callbackId.asString() : std::string(),
        Value::Dictionary { { "evt", std::string(g_tmb_string_back) },
            { "args", Value::dictionary({ { "keyType", std::string(g_tmb_string_backbutton) }, { "keyCode", "" } }) } },
        true);
    return true;
}
