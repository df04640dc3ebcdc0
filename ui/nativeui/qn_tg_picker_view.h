#pragma once

// The native UI plugin's value picker: a bottom sheet with a toolbar (Cancel, OK) and a wheel of
// columns over a dimmed cover of the screen. Its data: "range", the columns (each an array of
// row values), and "value", the selected row of each column. It reports every turn of the
// wheel (changeBlock), OK (confirmBlock, after it started hiding) and Cancel or a tap on the
// cover (cancelBlock, likewise), each with a copy of the values.
//
// Showing and hiding slide the sheet for 0.35 s; while one runs (isAnimating) another does not
// start, and the toolbar and the cover take no touches, as views do not while they animate.
// The window holds the picker while it is shown; hiding removes it.
//
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_picker_view.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_view.h"
#include "runtime/ui/cancel_ok_toolbar.h"

#include <functional>

class QNTGPickerView : public uikit::UIView {
    OBJC_CLASS(QNTGPickerView, uikit::UIView)
public:
    using Values = foundation::Value::Array;
    using ValuesBlock = std::function<void(Values)>;
    using CancelBlock = std::function<void()>;

    static constexpr uikit::NSTimeInterval kAnimationSeconds = 0.35;
    static constexpr CGFloat kSheetHeight = 260;
    static constexpr CGFloat kToolbarHeight = runtime::kCancelOkToolbarHeight;
    static constexpr CGFloat kRowHeight = 44;

    static void defineMethods(objc::ClassBuilder<QNTGPickerView>&);
    QNTGPickerView() = default;

    bool isAnimating() const { return m_isAnimating; }
    void setConfirmBlock(ValuesBlock block) { m_confirmBlock = std::move(block); }
    void setChangeBlock(ValuesBlock block) { m_changeBlock = std::move(block); }
    void setCancelBlock(CancelBlock block) { m_cancelBlock = std::move(block); }

    // "showWithData:" and "updateData:".
    void showWithData(foundation::Value const& data);
    void updateData(foundation::Value const& data);
    void configPickerData(foundation::Value const& data);
    void refreshPicker();
    void configPickerView();
    void _show();
    void _hide();
    void _cancel();
    void _done();

    foundation::Value::Array const& dataRange() const { return m_dataRange; }
    Values const& dataValue() const { return m_dataValue; }
    // Made by configPickerView.
    Ref<uikit::UIView> pickerView() const { return m_pickerView; }
    Ref<uikit::UIPickerView> picker() const { return m_picker; }
    Ref<uikit::UIToolbar> toolbar() const { return m_toolbar; }
    // Test face: a finger on the dimmed cover.
    void tapCover();

    // The wheel's data source and delegate.
    uikit::NSInteger numberOfComponentsInPickerView(Ref<NSObject> wheel);
    uikit::NSInteger numberOfRowsInComponent(Ref<NSObject> wheel, uikit::NSInteger component);
    Ref<uikit::UIView> viewForRow(Ref<NSObject> wheel, uikit::NSInteger row, uikit::NSInteger component, Ref<uikit::UIView> reusing);
    CGFloat rowHeightForComponent(Ref<NSObject> wheel, uikit::NSInteger component);
    void didSelectRow(Ref<NSObject> wheel, uikit::NSInteger row, uikit::NSInteger component);

private:
    CGFloat sheetHeight() const;
    CGRect sheetFrame(bool shown) const;

    bool m_isAnimating { false };
    ValuesBlock m_confirmBlock;
    ValuesBlock m_changeBlock;
    CancelBlock m_cancelBlock;
    Ref<uikit::UIView> m_pickerView;
    Ref<uikit::UIPickerView> m_picker;
    Ref<uikit::UIToolbar> m_toolbar;
    Ref<uikit::UITapGestureRecognizer> m_coverTap;
    foundation::Value::Array m_dataRange;
    Values m_dataValue;
};
