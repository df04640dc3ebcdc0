#pragma once

// A wheel of rows in one or more columns (components). The data source answers, by dynamic
// send, "numberOfComponentsInPickerView:" and "pickerView:numberOfRowsInComponent:"; the
// delegate gives each row's view ("pickerView:viewForRow:forComponent:reusingView:") or title
// ("pickerView:titleForRow:forComponent:"), the row height
// ("pickerView:rowHeightForComponent:", 32 when it does not say) and hears
// "pickerView:didSelectRow:inComponent:" when the person turns the wheel (never for rows
// selected from code). Both are held weakly.
//
// The wheel loads its columns when first asked about them or laid out. It shows the selected
// row of each column and two rows either side, the selected rows
// across a rounded band of the system fill colour as high as the first column's rows. Row views are
// asked for when rows come into sight and whenever the columns are reloaded; a view that went
// out of sight, or was shown before a reload, is offered back for reuse.
//
// Test face: spin() stands for the person turning a column to a row.
// Threading: main thread only; the data source and delegate must not reload the wheel while it
// asks them for rows.

#include "platform/uikit/ui_view.h"

#include <map>
#include <vector>

namespace uikit {

class UIPickerView : public UIView {
    OBJC_CLASS(UIPickerView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIPickerView>&);
    UIPickerView();
    explicit UIPickerView(CGRect frame);

    Ref<NSObject> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(Ref<NSObject> source) { m_dataSource = source; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    NSInteger numberOfComponents();
    NSInteger numberOfRowsInComponent(NSInteger component);
    // The size of one row: the width of a column (the wheel's width shared evenly) and the row
    // height.
    CGSize rowSizeForComponent(NSInteger component);
    void reloadAllComponents();
    void reloadComponent(NSInteger component);
    // "selectRow:inComponent:animated:": a row out of range is not selected.
    void selectRow(NSInteger row, NSInteger component, bool animated);
    // -1 for a column without rows or out of range.
    NSInteger selectedRowInComponent(NSInteger component);
    // The view shown for a row in sight, else null.
    Ref<UIView> viewForRow(NSInteger row, NSInteger component);

    void layoutSubviews() override;

    // Test face. False when the column or row does not exist.
    bool spin(NSInteger row, NSInteger component);

private:
    struct Column {
        NSInteger rows { 0 };
        NSInteger selected { 0 };
        std::map<NSInteger, Ref<UIView>> shown;
    };

    void loadIfNeeded();
    void loadColumn(std::size_t index);
    // Brings the rows around the selection into sight, reusing views that left it.
    void showRows(std::size_t index, bool reload);
    Ref<UIView> rowView(NSInteger row, NSInteger component, Ref<UIView> reusable);
    CGFloat rowHeight(NSInteger component);

    Weak<NSObject> m_dataSource;
    Weak<NSObject> m_delegate;
    std::vector<Column> m_columns;
    std::vector<Ref<UIView>> m_reusable;
    Ref<UIView> m_selectionBand;
    bool m_loaded { false };
};

}
