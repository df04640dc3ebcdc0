/*
 * Builds the fixed table of window events. Each row maps an event name to the runtime
 * notifications that raise it, to its delivery kind, and to a payload function that turns a
 * notification into the event's "args". Payload functions read the frame, the notification's
 * object or its user info, according to the delivery their row names. The table is a
 * function-local static, built on first use and then shared. Name lookups scan it in order, and
 * key events are kept in a separate one-name list.
 */
#include "ui/window/window_event_table.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_number.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/constants/tmb_window_strings.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "ui/window/tg_ui.h"

#include <algorithm>

namespace ui {

namespace {

using foundation::NSNotification;
using foundation::Value;
using Args = std::optional<Value>;

// Returning nullopt leaves "args" out of the event entirely.
Args none(TMBCoreAppFrame const*, NSNotification const&) { return std::nullopt; }

// Dereferences the frame, so this payload fits only rows whose delivery supplies a frame.
Args title(TMBCoreAppFrame const* frame, NSNotification const&) { return Value::dictionary({ { "title", frame->docTitle() } }); }

// Starts "private_args" from TGUI::warp of the frame's id, view name and user data, then copies
// every user info entry over it. A user info key named "private_args" would replace it.
Args popGesture(TMBCoreAppFrame const* frame, NSNotification const& notification)
{
    Value::Dictionary args { { "private_args", TGUI::warp(frame->frameID(), frame->viewName(), frame->userData()) } };
    if (notification.userInfo.isDictionary()) {
        for (auto const& [key, value] : notification.userInfo.asDictionary())
            args.set(key, value);
    }
    return Value(std::move(args));
}

// The user info passes through unchanged when it is a dictionary; otherwise "args" is omitted.
Args slideBounce(TMBCoreAppFrame const*, NSNotification const& notification)
{
    return notification.userInfo.isDictionary() ? Args(notification.userInfo) : std::nullopt;
}

// Reads the webview's current size rather than anything in the notification, and reports width and
// height as doubles.
Args resize(TMBCoreAppFrame const* frame, NSNotification const&)
{
    auto const size = frame->webEngine()->webview()->frame().size;
    return Value::dictionary({ { std::string(g_tmb_string_width), static_cast<double>(size.width) },
        { std::string(g_tmb_string_height), static_cast<double>(size.height) } });
}

// Expects the object [frame, progress] and scales element 1 by 100, so 0.42 becomes 42. A
// non-array object or a non-number element reports 0.
Args progress(TMBCoreAppFrame const*, NSNotification const& notification)
{
    auto pair = objc::ref_cast<foundation::NSArray>(notification.object);
    auto value = pair ? objc::ref_cast<foundation::NSNumber>(pair->objectAtIndex(1)) : nullptr;
    return Value::dictionary({ { "progress", (value ? value->doubleValue() : 0.0) * 100 } });
}

// The frame is unused here (null for group delivery). The user info "page" value is passed on
// as-is under "selectIndex".
Args groupPage(TMBCoreAppFrame const*, NSNotification const& notification)
{
    return Value::dictionary({ { "selectIndex", notification.userInfo["page"] } });
}

// Copies "text" only when the object holds it. Otherwise "args" is an empty dictionary rather than
// omitted.
Args searchText(TMBCoreAppFrame const*, NSNotification const& notification)
{
    Value const entries = foundation::unbox(notification.object);
    Value::Dictionary args;
    if (entries.isDictionary() && entries.asDictionary().contains("text"))
        args.set("text", entries["text"]);
    return Value(std::move(args));
}

// Only the exact string "true" counts as focused; a boolean true or "TRUE" reports false.
Args searchFocus(TMBCoreAppFrame const*, NSNotification const& notification)
{
    Value const entries = foundation::unbox(notification.object);
    bool const focused = entries["focus"].isString() && entries["focus"].asString() == "true";
    return Value::dictionary({ { "focus", focused } });
}

// Row order is the order windowEventTable exposes. The three pop-gesture notifications all raise
// one event with one payload, and the pull-to-refresh row listens to the same refresh-end
// notification TGUI observes for its callbacks.
std::vector<WindowEvent> makeTable()
{
    using D = WindowEventDelivery;
    return {
        { g_tmb_string_close, { TMBCoreAppFrameDidCloseNotificationKey }, D::Common, none },
        { g_tmb_string_loaded, { TMBCoreAppFrameDidLoadNotificationKey }, D::Common, none },
        { g_tmb_string_titleUpdate, { TMBCoreAppFrameTitleUpdaedNotificationKey }, D::Common, title },
        { g_tmb_string_loading, { TMBCoreAppFrameWillLoadNotificationKey }, D::Common, none },
        { g_tmb_string_failed, { TMBCoreAppFrameLoadFailedNotificationKey }, D::Common, none },
        { g_tmb_string_show, { TMBCoreAppFrameShowNotificationKey }, D::Common, none },
        { g_tmb_string_hide, { TMBCoreAppFrameHideNotificationKey }, D::Common, none },
        { g_tmb_string_popGesture,
            { TMBCoreAppFramePopGestureStartNotificationKey, TMBCoreAppFramePopGestureMoveNotificationKey,
                TMBCoreAppFramePopGestureEndNotificationKey },
            D::Common, popGesture },
        { g_tmb_string_maskClick, { TMBCoreAppFrameMaskClickNotificationKey }, D::Common, none },
        { g_tmb_string_recovery, { TMBCoreAppFrameRecoveryEventName }, D::Common, none },
        { g_tmb_string_slideBounce, { TMBCoreAppFrameSlideBounceNotificationKey }, D::Common, slideBounce },
        { g_tmb_string_selectchanged, { H5CoreWebviewGroupSelectchanged }, D::Group, groupPage },
        { g_tmb_string_rendered, { TMBCoreAppFrameRenderedNotificationKey }, D::Common, none },
        { g_tmb_string_resize, { TMBCoreAppFrameResizeNotificationKey }, D::Common, resize },
        { g_tmb_string_rendering, { TMBCoreAppFrameRenderingNotificationKey }, D::Common, none },
        { g_tmb_string_progresschange, { TMBCoreAppFrameProgressChangeNotificationKey }, D::Progress, progress },
        { g_tmb_string_pullToRefresh, { TMBCoreAppFrameRefreshTableHeaderEndNotificationKey }, D::Common, none },
        { g_tmb_string_searchInputChanged, { TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey }, D::SearchInput, searchText },
        { g_tmb_string_searchInputConfirmed, { TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey }, D::SearchInput, searchText },
        { g_tmb_string_searchInputClicked, { TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey }, D::SearchInput, searchText },
        { g_tmb_string_searchInputFocusChanged, { TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey }, D::SearchInput,
            searchFocus },
    };
}

}

std::vector<WindowEvent> const& windowEventTable()
{
    // Built exactly once; C++ guarantees the static's initialisation is thread-safe.
    static std::vector<WindowEvent> const table = makeTable();
    return table;
}

// A linear search returning the first row with the name. The pointer refers into the static table,
// so it stays valid for the rest of the program.
WindowEvent const* windowEventNamed(std::string_view name)
{
    auto const& table = windowEventTable();
    auto found = std::find_if(table.begin(), table.end(), [name](WindowEvent const& event) { return event.name == name; });
    return found == table.end() ? nullptr : &*found;
}

std::array<std::string_view, 1> const& windowKeyEventNames()
{
    // Holds the single key event name g_tmb_string_back.
    static std::array<std::string_view, 1> const names { g_tmb_string_back };
    return names;
}

bool isWindowKeyEventName(std::string_view name)
{
    auto const& names = windowKeyEventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}
