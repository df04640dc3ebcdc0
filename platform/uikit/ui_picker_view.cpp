/*
 * Lays out a wheel as columns of row views, built from a weakly held data source and delegate that
 * are asked by dynamic send. Each Column records its row count, its selected row and the views in
 * sight keyed by row. reloadAllComponents and loadColumn fetch the counts, showRows swaps views in
 * and out around the selection, and layoutSubviews places them. Views that leave sight go into one
 * pool shared by all columns and are offered back as the reusing view. Most queries call
 * loadIfNeeded first, so the data source is first asked lazily.
 */
#include "platform/uikit/ui_picker_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/ui_label.h"

#include <algorithm>

namespace uikit {

namespace {

constexpr CGFloat kDefaultRowHeight = 32;
// Rows in sight either side of the selected one.
constexpr NSInteger kRowsBeside = 2;
constexpr CGFloat kBandInset = 8;
constexpr CGFloat kBandCornerRadius = 8;

// A missing data source or delegate counts as not answering, so each optional send falls back to
// its default.
bool answers(Ref<NSObject> const& object, objc::Sel selector) { return object && object->respondsToSelector(selector); }

}

OBJC_DEFINE_CLASS(UIPickerView)

void UIPickerView::defineMethods(objc::ClassBuilder<UIPickerView>& b)
{
    b.property("dataSource", &UIPickerView::dataSource, &UIPickerView::setDataSource);
    b.property("delegate", &UIPickerView::delegate, &UIPickerView::setDelegate);
    b.method("numberOfComponents", &UIPickerView::numberOfComponents);
    b.method("numberOfRowsInComponent:", &UIPickerView::numberOfRowsInComponent);
    b.method("rowSizeForComponent:", &UIPickerView::rowSizeForComponent);
    b.method("reloadAllComponents", &UIPickerView::reloadAllComponents);
    b.method("reloadComponent:", &UIPickerView::reloadComponent);
    b.method("selectRow:inComponent:animated:", &UIPickerView::selectRow);
    b.method("selectedRowInComponent:", &UIPickerView::selectedRowInComponent);
    b.method("viewForRow:forComponent:", &UIPickerView::viewForRow);
}

UIPickerView::UIPickerView()
    : m_selectionBand(objc::make<UIView>())
{
    m_selectionBand->setBackgroundColor(UIColor::systemFillColor());
    m_selectionBand->layer()->setCornerRadius(kBandCornerRadius);
    // Hit-testing passes the band by, so touches reach the rows drawn over it.
    m_selectionBand->setUserInteractionEnabled(false);
    addSubview(m_selectionBand);
    // Rows past the edges turn out of sight on the phone's wheel.
    setClipsToBounds(true);
}

UIPickerView::UIPickerView(CGRect frame)
    : UIPickerView()
{
    setFrame(frame);
}

NSInteger UIPickerView::numberOfComponents()
{
    loadIfNeeded();
    return static_cast<NSInteger>(m_columns.size());
}

NSInteger UIPickerView::numberOfRowsInComponent(NSInteger component)
{
    loadIfNeeded();
    // numberOfComponents loads first, so the index is checked against loaded columns; any
    // out-of-range column answers 0.
    return component >= 0 && component < numberOfComponents() ? m_columns[static_cast<std::size_t>(component)].rows : 0;
}

CGSize UIPickerView::rowSizeForComponent(NSInteger component)
{
    // At least one column, so an empty wheel divides by 1, not 0; e.g. a 300-wide wheel with 3
    // columns gives rows 100 wide.
    NSInteger const columns = std::max<NSInteger>(1, numberOfComponents());
    return { bounds().size.width / static_cast<CGFloat>(columns), rowHeight(component) };
}

void UIPickerView::reloadAllComponents()
{
    // Set before the data source is asked, so a loadIfNeeded reached from its answers does not
    // start a second reload.
    m_loaded = true;
    auto source = m_dataSource.lock();
    objc::Sel const count("numberOfComponentsInPickerView:");
    // A negative count is taken as 0; without a data source or an answer the wheel has no columns.
    NSInteger const columns = answers(source, count) ? std::max<NSInteger>(0, objc::send<NSInteger>(source.get(), count, Ref<NSObject>(this))) : 0;
    // Columns past the new count hand their shown views to the pool before resize drops them.
    for (std::size_t i = static_cast<std::size_t>(columns); i < m_columns.size(); ++i) {
        for (auto& [row, view] : m_columns[i].shown) {
            view->removeFromSuperview();
            m_reusable.push_back(view);
        }
    }
    m_columns.resize(static_cast<std::size_t>(columns));
    // Every remaining column is refetched with reload true, so the delegate is asked for all its
    // views again.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        loadColumn(i);
}

void UIPickerView::reloadComponent(NSInteger component)
{
    loadIfNeeded();
    if (component >= 0 && component < static_cast<NSInteger>(m_columns.size()))
        loadColumn(static_cast<std::size_t>(component));
}

void UIPickerView::loadColumn(std::size_t index)
{
    auto source = m_dataSource.lock();
    objc::Sel const count("pickerView:numberOfRowsInComponent:");
    auto& column = m_columns[index];
    column.rows = answers(source, count)
        ? std::max<NSInteger>(0, objc::send<NSInteger>(source.get(), count, Ref<NSObject>(this), static_cast<NSInteger>(index)))
        : 0;
    // Keeps the selection inside the new row count; e.g. selected 7 with 5 rows becomes 4, and
    // with 0 rows becomes 0.
    column.selected = std::clamp<NSInteger>(column.selected, 0, std::max<NSInteger>(0, column.rows - 1));
    showRows(index, true);
}

// The animated flag is not read; the rows move at once.
void UIPickerView::selectRow(NSInteger row, NSInteger component, bool)
{
    loadIfNeeded();
    if (component < 0 || component >= static_cast<NSInteger>(m_columns.size()))
        return;
    auto& column = m_columns[static_cast<std::size_t>(component)];
    if (row < 0 || row >= column.rows)
        return;
    column.selected = row;
    // reload false keeps views still in sight and only fetches rows that came into it.
    showRows(static_cast<std::size_t>(component), false);
}

NSInteger UIPickerView::selectedRowInComponent(NSInteger component)
{
    loadIfNeeded();
    if (component < 0 || component >= static_cast<NSInteger>(m_columns.size()))
        return -1;
    auto const& column = m_columns[static_cast<std::size_t>(component)];
    // A column with no rows keeps selected at 0 but reports -1.
    return column.rows > 0 ? column.selected : -1;
}

Ref<UIView> UIPickerView::viewForRow(NSInteger row, NSInteger component)
{
    loadIfNeeded();
    if (component < 0 || component >= static_cast<NSInteger>(m_columns.size()))
        return nullptr;
    auto const& shown = m_columns[static_cast<std::size_t>(component)].shown;
    auto found = shown.find(row);
    return found == shown.end() ? nullptr : found->second;
}

bool UIPickerView::spin(NSInteger row, NSInteger component)
{
    // Checked through the public counts, which load the wheel if needed.
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= numberOfRowsInComponent(component))
        return false;
    selectRow(row, component, true);
    // Only this path tells the delegate; selectRow alone never does.
    objc::sendIfResponds(m_delegate.lock().get(), "pickerView:didSelectRow:inComponent:", Ref<NSObject>(this), row, component);
    return true;
}

void UIPickerView::loadIfNeeded()
{
    if (!m_loaded)
        reloadAllComponents();
}

void UIPickerView::showRows(std::size_t index, bool reload)
{
    auto& column = m_columns[index];
    // The rows in sight: e.g. selected 1 of 10 rows gives rows 0 to 3; with 0 rows last is -1, so
    // no row is shown.
    NSInteger const first = std::max<NSInteger>(0, column.selected - kRowsBeside);
    NSInteger const last = std::min(column.rows - 1, column.selected + kRowsBeside);
    for (auto it = column.shown.begin(); it != column.shown.end();) {
        // On reload every shown view goes to the pool, so each row is asked for again.
        if (reload || it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            m_reusable.push_back(it->second);
            it = column.shown.erase(it);
        } else {
            ++it;
        }
    }
    for (NSInteger row = first; row <= last; ++row) {
        if (column.shown.contains(row))
            continue;
        Ref<UIView> reusable;
        // Takes the view returned most recently; with an empty pool rowView gets null and must
        // make a view.
        if (!m_reusable.empty()) {
            reusable = m_reusable.back();
            m_reusable.pop_back();
        }
        auto view = rowView(row, static_cast<NSInteger>(index), reusable);
        // A row with no view stays out of shown, so viewForRow returns null for it.
        if (!view)
            continue;
        column.shown[row] = view;
        addSubview(view);
    }
    // Frames are set in layoutSubviews, not here.
    setNeedsLayout();
}

Ref<UIView> UIPickerView::rowView(NSInteger row, NSInteger component, Ref<UIView> reusable)
{
    auto delegate = m_delegate.lock();
    objc::Sel const viewFor("pickerView:viewForRow:forComponent:reusingView:");
    if (answers(delegate, viewFor))
        return objc::send<Ref<UIView>>(delegate.get(), viewFor, Ref<NSObject>(this), row, component, reusable);
    objc::Sel const titleFor("pickerView:titleForRow:forComponent:");
    if (!answers(delegate, titleFor))
        return nullptr;
    auto label = objc::ref_cast<UILabel>(reusable);
    // Without a label to reuse, a new label is made.
    if (!label)
        label = objc::make<UILabel>();
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(objc::send<std::string>(delegate.get(), titleFor, Ref<NSObject>(this), row, component));
    return label;
}

CGFloat UIPickerView::rowHeight(NSInteger component)
{
    auto delegate = m_delegate.lock();
    objc::Sel const height("pickerView:rowHeightForComponent:");
    // 32 points when the delegate does not answer.
    return answers(delegate, height) ? objc::send<CGFloat>(delegate.get(), height, Ref<NSObject>(this), component) : kDefaultRowHeight;
}

void UIPickerView::layoutSubviews()
{
    loadIfNeeded();
    CGFloat const middle = bounds().size.height / 2;
    // The band is as high as column 0's rows; with no columns it is zero high and hidden.
    CGFloat const band = m_columns.empty() ? 0 : rowHeight(0);
    m_selectionBand->setHidden(m_columns.empty());
    // Inset 8 each side and centred vertically; e.g. a 300 x 216 wheel with 32-high rows gives a
    // band at (8, 92) sized 284 x 32.
    m_selectionBand->setFrame({ { kBandInset, middle - band / 2 }, { std::max<CGFloat>(0, bounds().size.width - 2 * kBandInset), band } });
    sendSubviewToBack(m_selectionBand);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        CGSize const size = rowSizeForComponent(static_cast<NSInteger>(i));
        for (auto const& [row, view] : m_columns[i].shown) {
            // Each row sits its distance from the selection times the row height from the middle;
            // e.g. with 32-high rows in a 216-high wheel, the row two below the selection gets y
            // 108 + 64 - 16 = 156.
            CGFloat const offset = static_cast<CGFloat>(row - m_columns[i].selected) * size.height;
            view->setFrame({ { size.width * static_cast<CGFloat>(i), middle + offset - size.height / 2 }, size });
        }
    }
}

}
