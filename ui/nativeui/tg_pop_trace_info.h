#pragma once

// The record of one open popup of the native UI plugin: its kind, the callback id its answer
// goes to, the popup itself (held weakly: the system or its presenter holds a shown popup) and,
// for the older action sheet, a flag per script button: 1 for the one shown as destructive.
// A sheet that a script may close by its uuid also keeps the callback id that close answers.
//
// dismiss() is what closes the record (its plugin's page going, or the plugin): it takes the
// popup away without an answer and lets go of it, so a second dismiss() does nothing. Main
// thread only.

#include "platform/objc/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TGPopTraceType : std::int64_t {
    // The runtime's edge alert (confirm: with a top or bottom alignment).
    TGPopTraceTypeEdgeAlert = 3,
    // The prompt of older systems (UIAlertView).
    TGPopTraceTypeOldPrompt = 4,
    // The action sheet of older systems (UIActionSheet).
    TGPopTraceTypeOldActionSheet = 5,
    // The action sheet as an alert controller.
    TGPopTraceTypeActionSheet = 6,
};

class TGPopTraceInfo : public NSObject {
    OBJC_CLASS(TGPopTraceInfo, NSObject)
public:
    // "infoWithType:cb:".
    static Ref<TGPopTraceInfo> infoWithType(std::int64_t type, std::string callbackId);

    TGPopTraceInfo() = default;

    std::int64_t type() const { return m_type; }
    std::string const& JSCbID() const { return m_callbackId; }
    // Codes 3 and 4.
    Ref<NSObject> alertView() const { return m_alertView.lock(); }
    void setAlertView(Ref<NSObject> view) { m_alertView = view; }
    // Codes 5 and 6.
    Ref<NSObject> actionSheet() const { return m_actionSheet.lock(); }
    void setActionSheet(Ref<NSObject> sheet) { m_actionSheet = sheet; }
    // Whichever of the two the record holds; null once the popup is gone or dismissed.
    Ref<NSObject> popup() const;
    std::vector<int> const& buttonIndexs() const { return m_buttonIndexs; }
    void setButtonIndexs(std::vector<int> flags) { m_buttonIndexs = std::move(flags); }
    // The callback id given with a sheet's uuid; none answers nothing on a close by script.
    std::optional<std::string> const& closeCallbackId() const { return m_closeCallbackId; }
    void setCloseCallbackId(std::optional<std::string> callbackId) { m_closeCallbackId = std::move(callbackId); }

    // By kind: the older sheet loses its delegate and goes as if button 0 were tapped, without
    // animation; the edge alert loses its delegate and is dismissed; the newer sheet is
    // dismissed; the older prompt only loses its delegate and stays on screen.
    void dismiss();

private:
    std::int64_t m_type { 0 };
    std::string m_callbackId;
    Weak<NSObject> m_alertView;
    Weak<NSObject> m_actionSheet;
    std::vector<int> m_buttonIndexs;
    std::optional<std::string> m_closeCallbackId;
};
