/*
 * Implements the value picker. configPickerData stores the columns and selections, builds the
 * views on the first call and syncs the wheel. The wheel's data-source and delegate methods read
 * m_dataRange, and didSelectRow rewrites m_dataValue and reports it. _show and _hide animate the
 * sheet between sheetFrame(false) and sheetFrame(true). m_isAnimating keeps runs from overlapping
 * and makes _cancel and _done ignore taps meanwhile. refreshPicker needs m_picker, so
 * configPickerView must run first.
 */
#include "ui/nativeui/qn_tg_picker_view.h"

#include "platform/foundation/json.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_accessibility.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_window.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/ui/cancel_ok_toolbar.h"

#include <algorithm>

using foundation::Value;

namespace {

// Compares the device's system version with the code for the given major version.
bool fromSystem(int major) { return JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(major); }

// A row value as "%@" shows it.
std::string rowText(Value const& value)
{
    // Null shows "<null>", arrays and dictionaries show as JSON, and anything else goes through
    // the plugin's string reading, with an empty text if that gives none.
    if (value.isNull())
        return "<null>";
    if (value.isArray() || value.isDictionary())
        return foundation::writeJson(value);
    return TGPluginParamHelper::getStringValue(value).value_or("");
}

Ref<uikit::UIWindow> keyWindow() { return uikit::UIApplication::sharedApplication()->keyWindow(); }

}

OBJC_DEFINE_CLASS(QNTGPickerView)

void QNTGPickerView::defineMethods(objc::ClassBuilder<QNTGPickerView>& b)
{
    b.method("isAnimating", &QNTGPickerView::isAnimating);
    b.method("_show", &QNTGPickerView::_show);
    b.method("_hide", &QNTGPickerView::_hide);
    b.method("_cancel", &QNTGPickerView::_cancel);
    b.method("_done", &QNTGPickerView::_done);
    b.method("refreshPicker", &QNTGPickerView::refreshPicker);
    b.method("configPickerView", &QNTGPickerView::configPickerView);
    b.method("numberOfComponentsInPickerView:", &QNTGPickerView::numberOfComponentsInPickerView);
    b.method("pickerView:numberOfRowsInComponent:", &QNTGPickerView::numberOfRowsInComponent);
    b.method("pickerView:viewForRow:forComponent:reusingView:", &QNTGPickerView::viewForRow);
    b.method("pickerView:rowHeightForComponent:", &QNTGPickerView::rowHeightForComponent);
    b.method("pickerView:didSelectRow:inComponent:", &QNTGPickerView::didSelectRow);
}

void QNTGPickerView::showWithData(Value const& data)
{
    configPickerData(data);
    _show();
}

void QNTGPickerView::updateData(Value const& data) { configPickerData(data); }

void QNTGPickerView::configPickerData(Value const& data)
{
    if (auto const& range = data["range"]; range.isArray()) {
        auto const& columns = range.asArray();
        // A single column that is not an array empties the whole range, so the wheel shows no
        // columns. A "range" that is not an array keeps the previous one.
        bool const allColumns = std::all_of(columns.begin(), columns.end(), [](Value const& c) { return c.isArray(); });
        m_dataRange = allColumns ? columns : Value::Array();
    }
    // A "value" that is not an array keeps the previous selections.
    if (auto const& value = data["value"]; value.isArray())
        m_dataValue = value.asArray();
    if (!m_picker)
        configPickerView();
    refreshPicker();
}

void QNTGPickerView::refreshPicker()
{
    m_picker->reloadAllComponents();
    for (std::size_t i = 0; i < m_dataRange.size(); ++i) {
        // Missing selections are padded with 0, so m_dataValue has at least one entry per column.
        if (i >= m_dataValue.size())
            m_dataValue.push_back(0);
        std::int64_t const row = TGPluginParamHelper::getIntValue(m_dataValue[i], 0);
        auto const rows = static_cast<std::int64_t>(m_dataRange[i].size());
        // A selection outside the column shows row 0, but the stored value is left as given. Value
        // [5] on a 3-row column shows row 0 and still reports 5.
        m_picker->selectRow(row >= 0 && row < rows ? row : 0, static_cast<uikit::NSInteger>(i), false);
    }
}

CGFloat QNTGPickerView::sheetHeight() const
{
    auto window = keyWindow();
    // From system 11 the bottom safe-area inset is added: 260 + 34 = 294.
    return kSheetHeight + (fromSystem(11) && window ? window->safeAreaInsets().bottom : 0);
}

CGRect QNTGPickerView::sheetFrame(bool shown) const
{
    CGRect const screen = uikit::UIScreen::mainScreen()->bounds();
    CGFloat const height = sheetHeight();
    // The hidden frame starts just below the screen's bottom edge. The shown frame ends at it.
    return { { 0, shown ? screen.size.height - height : screen.size.height }, { screen.size.width, height } };
}

void QNTGPickerView::configPickerView()
{
    CGRect const screen = uikit::UIScreen::mainScreen()->bounds();
    setFrame(screen);
    setBackgroundColor(uikit::UIColor::colorWithWhite(0, 0.4));
    // The cover starts clear and hidden; _show fades it in.
    setAlpha(0);
    setHidden(true);
    auto tap = objc::make<uikit::UITapGestureRecognizer>();
    tap->addTarget(Ref<NSObject>(this), "_cancel");
    addGestureRecognizer(tap);
    // Kept so tapCover can fire the same recognizer.
    m_coverTap = tap;

    m_pickerView = objc::make<uikit::UIView>(sheetFrame(false));
    m_pickerView->setBackgroundColor(uikit::UIColor::clearColor());

    m_toolbar = runtime::makeCancelOkToolbar(screen.size.width, Ref<NSObject>(this), "_cancel", "_done", uikit::UIBarButtonItemStylePlain);
    m_toolbar->setBarStyle(uikit::UIBarStyleDefault);

    CGFloat const height = m_pickerView->bounds().size.height;
    // The wheel fills the sheet below the toolbar: its height is the sheet height minus
    // kToolbarHeight.
    m_picker = objc::make<uikit::UIPickerView>(CGRect { { 0, kToolbarHeight }, { screen.size.width, height - kToolbarHeight } });
    if (fromSystem(13)) {
        // From system 13 the backdrop follows light or dark mode.
        m_picker->setBackgroundColor(uikit::UIColor::colorWithDynamicProvider([](uikit::NSInteger style) {
            return style == uikit::UIUserInterfaceStyleDark ? uikit::UIColor::colorWithWhite(0, 0.9) : uikit::UIColor::colorWithWhite(1, 0.95);
        }));
    } else {
        m_picker->setBackgroundColor(uikit::UIColor::colorWithWhite(1, 0.95));
    }
    m_picker->setDataSource(Ref<NSObject>(this));
    m_picker->setDelegate(Ref<NSObject>(this));

    m_pickerView->addSubview(m_toolbar);
    m_pickerView->addSubview(m_picker);
    addSubview(m_pickerView);
}

void QNTGPickerView::_show()
{
    // This runs before the animation check, so a call during a run still ends editing and attaches
    // the view to the key window.
    if (auto window = keyWindow()) {
        window->endEditing(true);
        window->addSubview(Ref<uikit::UIView>(this));
    }
    if (m_isAnimating)
        return;
    m_isAnimating = true;
    setHidden(false);
    uikit::UIAccessibilityPostNotification(uikit::UIAccessibilityLayoutChangedNotification, m_picker);
    // The blocks hold this strong reference, so the view lives until the completion block has run.
    Ref<QNTGPickerView> keep(this);
    CGRect const shown = sheetFrame(true);
    uikit::UIView::animateWithDurationCompletion(kAnimationSeconds, [keep, shown] {
        keep->m_pickerView->setFrame(shown);
        keep->setAlpha(1);
    }, [keep](bool) { keep->m_isAnimating = false; });
}

void QNTGPickerView::_hide()
{
    if (m_isAnimating)
        return;
    m_isAnimating = true;
    Ref<QNTGPickerView> keep(this);
    CGRect const hidden = sheetFrame(false);
    uikit::UIView::animateWithDurationCompletion(kAnimationSeconds, [keep, hidden] {
        keep->m_pickerView->setFrame(hidden);
        keep->setAlpha(0);
    }, [keep](bool) {
        // Hiding, clearing the flag and posting the notification come before removal, so the
        // notification still names the window.
        keep->setHidden(true);
        keep->m_isAnimating = false;
        uikit::UIAccessibilityPostNotification(uikit::UIAccessibilityScreenChangedNotification, keep->superview());
        keep->removeFromSuperview();
    });
}

void QNTGPickerView::_cancel()
{
    // Ignored while animating, so a double tap cannot report twice.
    if (m_isAnimating)
        return;
    // Keeps the view alive if hiding or the callback drops the last outside reference.
    Ref<QNTGPickerView> keep(this);
    _hide();
    // The block is copied first, so a callback that replaces m_cancelBlock does not destroy the
    // function while it runs.
    if (auto onCancel = m_cancelBlock)
        onCancel();
}

void QNTGPickerView::_done()
{
    if (m_isAnimating)
        return;
    Ref<QNTGPickerView> keep(this);
    _hide();
    if (auto onConfirm = m_confirmBlock)
        onConfirm(m_dataValue);
}

void QNTGPickerView::tapCover()
{
    if (m_coverTap)
        m_coverTap->tap({ bounds().size.width / 2, 10 });
}

uikit::NSInteger QNTGPickerView::numberOfComponentsInPickerView(Ref<NSObject>) { return static_cast<uikit::NSInteger>(m_dataRange.size()); }

uikit::NSInteger QNTGPickerView::numberOfRowsInComponent(Ref<NSObject>, uikit::NSInteger component)
{
    return component >= 0 && static_cast<std::size_t>(component) < m_dataRange.size()
        ? static_cast<uikit::NSInteger>(m_dataRange[static_cast<std::size_t>(component)].size())
        : 0;
}

Ref<uikit::UIView> QNTGPickerView::viewForRow(Ref<NSObject>, uikit::NSInteger row, uikit::NSInteger component, Ref<uikit::UIView> reusing)
{
    // The wheel's reused view is kept only if it is a label. Otherwise a centred label the size of
    // a row is made.
    auto label = objc::ref_cast<uikit::UILabel>(reusing);
    if (!label) {
        label = objc::make<uikit::UILabel>(CGRect { {}, m_picker->rowSizeForComponent(component) });
        label->setTextAlignment(uikit::NSTextAlignmentCenter);
        label->setTextColor(fromSystem(13) ? uikit::UIColor::labelColor() : uikit::UIColor::darkTextColor());
    }
    auto const& column = m_dataRange[static_cast<std::size_t>(component)];
    label->setText(rowText(column[static_cast<std::size_t>(row)]));
    return label;
}

CGFloat QNTGPickerView::rowHeightForComponent(Ref<NSObject>, uikit::NSInteger) { return kRowHeight; }

void QNTGPickerView::didSelectRow(Ref<NSObject>, uikit::NSInteger row, uikit::NSInteger component)
{
    // A copy is edited and then assigned, so the stored selections change in one step.
    Values values = m_dataValue;
    // Component and row 4 on [2,0] with component 1 gives [2,4]. A component past the end, such as
    // 5, appends: [2,0,4].
    auto const at = static_cast<std::size_t>(std::clamp<uikit::NSInteger>(component, 0, static_cast<uikit::NSInteger>(values.size())));
    if (at < values.size())
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), Value(row));
    m_dataValue = values;
    if (auto onChange = m_changeBlock)
        onChange(m_dataValue);
}
