/*
 * Builds the broadcast picker view. pickerWithFrame makes the view and gives it a full-size system
 * button; a touch ending inside that button calls showBroadcastSheet on the picker.
 * showBroadcastSheet only appends the picker's preferred extension to one process-wide list, and
 * only while test records are kept. openedBroadcastSheets returns a copy of that list and
 * resetBroadcastPicker empties it.
 */
#include "platform/replaykit/rp_system_broadcast_picker_view.h"

#include "platform/foundation/test_records.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"


namespace replaykit {

namespace {

std::vector<std::string>& openedSheets()
{
    // A function-local static, made on first use and shared by every picker.
    static std::vector<std::string> sheets;
    return sheets;
}

}

OBJC_DEFINE_CLASS(RPSystemBroadcastPickerView)

void RPSystemBroadcastPickerView::defineMethods(objc::ClassBuilder<RPSystemBroadcastPickerView>& b)
{
    b.property("showsMicrophoneButton", &RPSystemBroadcastPickerView::showsMicrophoneButton,
        &RPSystemBroadcastPickerView::setShowsMicrophoneButton);
    b.property("preferredExtension", &RPSystemBroadcastPickerView::preferredExtension,
        &RPSystemBroadcastPickerView::setPreferredExtension);
    b.method("showBroadcastSheet", &RPSystemBroadcastPickerView::showBroadcastSheet);
}

RPSystemBroadcastPickerView::RPSystemBroadcastPickerView(CGRect frame)
    : UIView(frame)
{
}

Ref<RPSystemBroadcastPickerView> RPSystemBroadcastPickerView::pickerWithFrame(CGRect frame)
{
    auto picker = objc::make<RPSystemBroadcastPickerView>(frame);
    picker->addButton();
    return picker;
}

void RPSystemBroadcastPickerView::addButton()
{
    auto button = uikit::UIButton::buttonWithType(uikit::UIButtonTypeSystem);
    // The button is sized to the picker's bounds when it is made. Its autoresizing mask keeps it
    // covering the picker when the frame changes later.
    button->setFrame(bounds());
    button->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    // The target is held weakly by the button.
    button->addTarget(Ref<NSObject>(this), "showBroadcastSheet", uikit::UIControlEventTouchUpInside);
    addSubview(button);
}

void RPSystemBroadcastPickerView::showBroadcastSheet()
{
    // With test records off, this call has no effect at all.
    if (foundation::keepsTestRecords())
        openedSheets().push_back(m_preferredExtension);
}

std::vector<std::string> RPSystemBroadcastPickerView::openedBroadcastSheets() { return openedSheets(); }

void RPSystemBroadcastPickerView::resetBroadcastPicker() { openedSheets().clear(); }

}
