/*
 * Shows bar button items left to right as blue labels, with a hairline just above the top edge.
 * setItems rebuilds the labels, leaving a null entry for each space so the label list stays
 * index-aligned with the items. layoutSubviews measures in two passes. The first pass gives fixed
 * spaces their own width (never negative) and labels their fitted width plus margins. The second
 * gives each flexible space an equal share of what is left and places the labels.
 */
#include "platform/uikit/ui_toolbar.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/object_arrays.h"

#include <algorithm>

namespace uikit {

namespace {

// The hairline is this thick and is placed at y minus 0.5, just outside the bar's top edge.
constexpr CGFloat kHairline = 0.5;
constexpr CGFloat kItemMargin = 8;
constexpr CGFloat kItemTextSize = 17;

// Raw entry point for "setItems:animated:": it converts the runtime array into items. The animated
// flag is passed on and ignored.
void setItemsEntry(NSObject* self, objc::Sel, NSObject* items, bool animated)
{
    static_cast<UIToolbar*>(self)->setItems(detail::fromArray<UIBarButtonItem>(items), animated);
}

// The black bar style always uses the dark colour. Any other style uses a dynamic colour: the same
// dark grey in the dark interface style, and near-white otherwise.
Ref<UIColor> barColor(NSInteger barStyle)
{
    auto const dark = UIColor::colorWithWhite(0.11, 1);
    if (barStyle == UIBarStyleBlack)
        return dark;
    return UIColor::colorWithDynamicProvider(
        [dark](NSInteger style) { return style == UIUserInterfaceStyleDark ? dark : UIColor::colorWithWhite(0.97, 1); });
}

std::string itemTitle(UIBarButtonItem const& item)
{
    // An explicit title takes priority. Done and Cancel system items fall back to fixed words, and
    // other system items get an empty title.
    if (!item.title().empty())
        return item.title();
    switch (item.systemItem()) {
    case UIBarButtonSystemItemDone:
        return "Done";
    case UIBarButtonSystemItemCancel:
        return "Cancel";
    default:
        return {};
    }
}

}

OBJC_DEFINE_CLASS(UIToolbar)

void UIToolbar::defineMethods(objc::ClassBuilder<UIToolbar>& b)
{
    b.method("items", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIToolbar, &UIToolbar::items>));
    b.method("setItems:animated:", "v@:@B", reinterpret_cast<objc::IMP>(&setItemsEntry));
    b.property("barStyle", &UIToolbar::barStyle, &UIToolbar::setBarStyle);
}

UIToolbar::UIToolbar()
    : m_hairline(objc::make<UIView>())
{
    m_hairline->setBackgroundColor(UIColor::separatorColor());
    addSubview(m_hairline);
    // Setting the style here also sets the default background colour.
    setBarStyle(UIBarStyleDefault);
}

UIToolbar::UIToolbar(CGRect frame)
    : UIToolbar()
{
    setFrame(frame);
}

void UIToolbar::setItems(std::vector<Ref<UIBarButtonItem>> items, bool)
{
    m_items = std::move(items);
    // The old labels are removed first, so calling setItems again does not pile up stale labels.
    for (auto const& view : m_itemViews) {
        if (view)
            view->removeFromSuperview();
    }
    m_itemViews.clear();
    for (auto const& item : m_items) {
        Ref<UILabel> label;
        if (!item->isSpace()) {
            label = objc::make<UILabel>();
            label->setText(itemTitle(*item));
            label->setTextColor(UIColor::systemBlueColor());
            label->setTextAlignment(NSTextAlignmentCenter);
            label->setFont(item->style() == UIBarButtonItemStyleDone ? UIFont::boldSystemFontOfSize(kItemTextSize)
                                                                     : UIFont::systemFontOfSize(kItemTextSize));
            addSubview(label);
        }
        // A null entry for a space keeps the labels aligned with m_items; viewForItem returns null
        // for spaces and for indices out of range.
        m_itemViews.push_back(label);
    }
    setNeedsLayout();
}

void UIToolbar::setBarStyle(NSInteger style)
{
    m_barStyle = style;
    setBackgroundColor(barColor(style));
}

Ref<UILabel> UIToolbar::viewForItem(std::size_t index) const { return index < m_itemViews.size() ? m_itemViews[index] : nullptr; }

void UIToolbar::layoutSubviews()
{
    CGSize const size = bounds().size;
    m_hairline->setFrame({ { 0, -kHairline }, { size.width, kHairline } });
    std::vector<CGFloat> widths(m_items.size(), 0);
    CGFloat taken = 0;
    std::size_t flexible = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto const& item = *m_items[i];
        if (item.systemItem() == UIBarButtonSystemItemFlexibleSpace)
            ++flexible;
        else if (item.systemItem() == UIBarButtonSystemItemFixedSpace)
            widths[i] = std::max<CGFloat>(0, item.width());
        else
            widths[i] = m_itemViews[i]->sizeThatFits({}).width + 2 * kItemMargin;
        taken += widths[i];
    }
    // Example: a 320-point bar whose items take 100 points, with two flexible spaces, gives each
    // space 110. If the items take more than the width, each share is 0.
    CGFloat const share = flexible ? std::max<CGFloat>(0, size.width - taken) / static_cast<CGFloat>(flexible) : 0;
    CGFloat x = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Flexible spaces only get their share here; spaces have no label, so they just move x
        // along.
        if (m_items[i]->systemItem() == UIBarButtonSystemItemFlexibleSpace)
            widths[i] = share;
        if (auto const& label = m_itemViews[i])
            label->setFrame({ { x, 0 }, { widths[i], size.height } });
        x += widths[i];
    }
}

}
