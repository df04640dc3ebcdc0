#pragma once

// The system's broadcast picker: a small view whose button opens the system's screen-broadcast
// sheet, listing the broadcast-upload extension it prefers (or every installed one). The button
// is the picker's first subview, made with the picker and as large as it; any touch event it
// gets that ends a touch inside (touch up inside) opens the sheet. The sheet itself is the
// system's and never drawn here.
//
// Test face: openedBroadcastSheets(), the preferred extension of each sheet opened, in order
// ("" for a picker that preferred none) (while tests keep records: platform/foundation/test_records.h); resetBroadcastPicker().
// Threading: main thread only.

#include "platform/foundation/ns_string.h"
#include "platform/uikit/ui_view.h"

#include <string>
#include <vector>

namespace replaykit {

class RPSystemBroadcastPickerView : public uikit::UIView {
    OBJC_CLASS(RPSystemBroadcastPickerView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<RPSystemBroadcastPickerView>&);
    // "initWithFrame:"; the button is in place once made.
    static Ref<RPSystemBroadcastPickerView> pickerWithFrame(CGRect frame);
    explicit RPSystemBroadcastPickerView(CGRect frame);

    bool showsMicrophoneButton() const { return m_showsMicrophoneButton; }
    void setShowsMicrophoneButton(bool shows) { m_showsMicrophoneButton = shows; }
    // A bundle identifier; empty: none preferred.
    std::string const& preferredExtension() const { return m_preferredExtension; }
    void setPreferredExtension(std::string identifier) { m_preferredExtension = std::move(identifier); }

    // The button's action.
    void showBroadcastSheet();

    // Test face.
    static std::vector<std::string> openedBroadcastSheets();
    static void resetBroadcastPicker();

private:
    void addButton();

    bool m_showsMicrophoneButton { true };
    std::string m_preferredExtension;
};

}
