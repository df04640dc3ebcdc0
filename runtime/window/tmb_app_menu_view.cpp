/*
 * Shows a menu button and a list of the store's items below the bar, and runs the click, done and
 * dismiss blocks from taps. The list is rebuilt from the store each time it opens, and m_listOpen
 * gates both choosing and closing, so the dismiss block runs once per opening. Each block is
 * copied before it runs while the view holds a reference to itself, so a block may replace the
 * menu or drop the view.
 */
#include "runtime/window/tmb_app_menu_view.h"

#include "platform/objc/class_builder.h"

namespace {

constexpr CGFloat kButtonWidth = 88;
constexpr CGFloat kRowHeight = 44;
constexpr CGFloat kListWidth = 180;

}

OBJC_DEFINE_CLASS(TMBAppMenuView)

TMBAppMenuView::TMBAppMenuView()
    : m_button(objc::make<uikit::UILabel>())
    , m_list(objc::make<uikit::UIView>())
{
    m_button->setTextAlignment(uikit::NSTextAlignmentCenter);
    m_list->setBackgroundColor(uikit::UIColor::systemBackgroundColor());
    m_list->setHidden(true);
    addSubview(m_button);
    addSubview(m_list);
}

void TMBAppMenuView::setMenu(Ref<QNDVNavMenuStore> store, ClickBlock onClick, DoneBlock onDone, DismissBlock onDismiss)
{
    // Closes the previous menu's open list first, so its dismiss block runs before the new blocks
    // replace it.
    clear();
    m_store = std::move(store);
    m_onClick = std::move(onClick);
    m_onDone = std::move(onDone);
    m_onDismiss = std::move(onDismiss);
    m_button->setText(m_store ? m_store->title() + (m_store->badge() ? " \u2022" : "") : "");
}

void TMBAppMenuView::clear()
{
    closeList();
    m_onClick = nullptr;
    m_onDone = nullptr;
    m_onDismiss = nullptr;
}

void TMBAppMenuView::placeInBar(CGRect bar)
{
    setFrame(bar);
    // Button at the right edge, list right-aligned just below the bar with one row per item: a 375
    // by 44 bar with 3 items puts the button at x 287 and the list at (195, 44), 180 by 132.
    m_button->setFrame({ { bar.size.width - kButtonWidth, 0 }, { kButtonWidth, bar.size.height } });
    std::size_t const rows = m_store ? m_store->menuItemArray().size() : 0;
    m_list->setFrame({ { bar.size.width - kListWidth, bar.size.height }, { kListWidth, kRowHeight * static_cast<CGFloat>(rows) } });
}

bool TMBAppMenuView::tapButton()
{
    if (!m_store)
        return false;
    Ref<TMBAppMenuView> keep(this);
    if (auto onClick = m_onClick)
        onClick();
    // The click block may have replaced the store or opened the list, so both are checked again.
    if (!m_store || m_listOpen)
        return true;
    // Copied first because removing rows changes the subviews being walked.
    for (auto const& row : std::vector(m_list->subviews()))
        row->removeFromSuperview();
    auto const& items = m_store->menuItemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto row = objc::make<uikit::UILabel>(CGRect { { 12, kRowHeight * static_cast<CGFloat>(i) }, { kListWidth - 24, kRowHeight } });
        row->setText((items[i]->isChecked() ? "\u2713 " : "") + items[i]->title());
        row->setTextColor(uikit::UIColor::labelColor());
        m_list->addSubview(row);
    }
    m_listOpen = true;
    m_list->setHidden(false);
    placeInBar(frame());
    return true;
}

bool TMBAppMenuView::chooseItem(std::size_t index)
{
    if (!m_listOpen || !m_store || index >= m_store->menuItemArray().size())
        return false;
    Ref<TMBAppMenuView> keep(this);
    // The list is closed here rather than through closeList so that the done block runs before the
    // dismiss block.
    auto onDone = m_onDone;
    m_listOpen = false;
    m_list->setHidden(true);
    if (onDone)
        onDone(static_cast<uikit::NSInteger>(index));
    if (auto onDismiss = m_onDismiss)
        onDismiss();
    return true;
}

bool TMBAppMenuView::tapOutside()
{
    if (!m_listOpen)
        return false;
    closeList();
    return true;
}

void TMBAppMenuView::closeList()
{
    if (!m_listOpen)
        return;
    Ref<TMBAppMenuView> keep(this);
    m_listOpen = false;
    m_list->setHidden(true);
    if (auto onDismiss = m_onDismiss)
        onDismiss();
}
