/*
 * Answers the scripted user's questions about the screen by walking the live UIKit view tree.
 * findShownText first looks at alert buttons across all windows and the visible legacy modal
 * views. Only if none match does it look at view texts, taking windows from the end of the
 * application's list backwards and stopping at the first window with a match; pick then chooses
 * one match. findShownCell uses the same window order to find the last drawn table or collection
 * view, scrolls to the cell and converts a point in it to screen coordinates. topControllerIs
 * checks the key window's top controller, looking through a navigation controller.
 */
#include "host/user_targets.h"

#include "platform/objc/registry.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_legacy_modal_view.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_text_field.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

using uikit::UIView;

// Views at or below this alpha count as not shown, and so do their subviews, since the walk stops
// at them.
constexpr CGFloat kTransparent = 0.01;

std::optional<ShownText> pick(std::vector<ShownText> matches, std::optional<std::int64_t> index, bool sortByPlace)
{
    if (matches.empty())
        return std::nullopt;
    // Without an index the last match is taken; both collectors add matches back to front, so that
    // is the front-most.
    if (!index)
        return matches.back();
    // Alert buttons keep their own order. View matches are reordered by centre, top row first and
    // then left to right, and stable_sort keeps equal centres in drawing order.
    if (sortByPlace) {
        std::stable_sort(matches.begin(), matches.end(), [](ShownText const& a, ShownText const& b) {
            return a.centre.y != b.centre.y ? a.centre.y < b.centre.y : a.centre.x < b.centre.x;
        });
    }
    // An index past the count gives nothing, e.g. index 3 of two matches; index 1 is matches[0].
    if (*index > static_cast<std::int64_t>(matches.size()))
        return std::nullopt;
    return matches[static_cast<std::size_t>(*index - 1)];
}

// Buttons of presented alerts, in their order; the last one presented answers.
std::vector<ShownText> alertButtons(std::string const& pattern)
{
    std::vector<ShownText> matches;
    for (auto const& window : uikit::UIApplication::sharedApplication()->windows()) {
        auto* alert = dynamic_cast<uikit::UIAlertController*>(window->topmostViewController().get());
        if (!alert || window->isHidden())
            continue;
        // The closure captures this Ref and the index i, so pressing later taps that action of
        // this alert.
        Ref<uikit::UIAlertController> const shown(alert);
        for (std::size_t i = 0; i < alert->actions().size(); ++i) {
            if (textMatches(pattern, alert->actions()[i]->title()))
                matches.push_back({ [shown, i] { return shown->tapAction(i); }, nullptr, {} });
        }
    }
    for (auto const& view : uikit::UILegacyModalView::visibleViews()) {
        for (uikit::NSInteger i = 0; i < view->numberOfButtons(); ++i) {
            if (textMatches(pattern, view->buttonTitleAtIndex(i)))
                matches.push_back({ [view, i] { return view->tapButtonAtIndex(i); }, nullptr, {} });
        }
    }
    return matches;
}

bool showsText(UIView const& view, std::string const& pattern)
{
    // The accessibility label is tried first; a view whose accessibility label does not match
    // still goes on to its label or field text.
    if (!view.accessibilityLabel().empty() && textMatches(pattern, view.accessibilityLabel()))
        return true;
    if (auto const* label = dynamic_cast<uikit::UILabel const*>(&view))
        return textMatches(pattern, label->text());
    if (auto const* field = dynamic_cast<uikit::UITextField const*>(&view))
        return textMatches(pattern, field->text());
    return false;
}

// Shown views with the text under `view`, back to front.
void collect(Ref<UIView> const& view, std::string const& pattern, CGPoint windowOrigin, std::vector<ShownText>& matches)
{
    // A hidden or transparent view hides its whole subtree, because its subviews are never
    // visited.
    if (view->isHidden() || view->alpha() <= kTransparent)
        return;
    if (showsText(*view, pattern)) {
        auto const bounds = view->bounds();
        // The bounds centre is converted to window coordinates (nullptr target), then shifted by
        // the window's origin into screen points.
        CGPoint const centre = view->convertPointToView(
            { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2 }, nullptr);
        matches.push_back({ nullptr, view, { centre.x + windowOrigin.x, centre.y + windowOrigin.y } });
    }
    // A copy: nothing should change the tree while it is read, but a layout might.
    auto const subviews = view->subviews();
    for (auto const& subview : subviews)
        collect(subview, pattern, windowOrigin, matches);
}

}

bool textMatches(std::string_view pattern, std::string_view text)
{
    // Prefix match: "Sav*" matches "Save" and "Sav", and a lone "*" matches any text, the empty
    // one included.
    if (pattern.ends_with('*'))
        return text.starts_with(pattern.substr(0, pattern.size() - 1));
    return text == pattern;
}

std::optional<ShownText> findShownText(std::string const& pattern, std::optional<std::int64_t> index)
{
    // A matching alert button wins over view texts in every window.
    if (auto buttons = alertButtons(pattern); !buttons.empty())
        return pick(std::move(buttons), index, false);
    auto windows = uikit::UIApplication::sharedApplication()->windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        std::vector<ShownText> matches;
        collect(*window, pattern, (*window)->frame().origin, matches);
        if (!matches.empty())
            return pick(std::move(matches), index, true);
    }
    return std::nullopt;
}

namespace {

// Shown table and collection views under `view`, back to front.
void collectLists(Ref<UIView> const& view, std::vector<Ref<UIView>>& lists)
{
    if (view->isHidden() || view->alpha() <= kTransparent)
        return;
    if (dynamic_cast<uikit::UITableView*>(view.get()) || dynamic_cast<uikit::UICollectionView*>(view.get()))
        lists.push_back(view);
    auto const subviews = view->subviews();
    for (auto const& subview : subviews)
        collectLists(subview, lists);
}

}

std::optional<CGPoint> findShownCell(std::int64_t item, std::int64_t section, std::optional<CGPoint> at, std::string& why)
{
    auto windows = uikit::UIApplication::sharedApplication()->windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        // The window as the next frame shows it, so a list placed since the last one has its size.
        (*window)->layoutIfNeeded();
        std::vector<Ref<UIView>> lists;
        collectLists(*window, lists);
        if (lists.empty())
            continue;
        // Only the last list found in the first window that has any is used; a miss there does not
        // fall back to other lists or windows.
        auto const list = lists.back();
        list->layoutIfNeeded();
        Ref<UIView> cell;
        if (auto* table = dynamic_cast<uikit::UITableView*>(list.get())) {
            auto path = uikit::NSIndexPath::indexPathForRow(item, section);
            // The count is checked before scrolling, so a row past the end is never scrolled to
            // and simply yields no cell.
            if (item < table->numberOfRowsInSection(section)) {
                table->scrollToRowAtIndexPath(path, uikit::UITableViewScrollPositionNone, false);
                cell = table->cellForRowAtIndexPath(path);
            }
        } else if (auto* collection = dynamic_cast<uikit::UICollectionView*>(list.get())) {
            auto path = uikit::NSIndexPath::indexPathForItem(item, section);
            if (item < collection->numberOfItemsInSection(section)) {
                collection->scrollToItemAtIndexPath(path, uikit::UICollectionViewScrollPositionNone, false);
                cell = collection->cellForItemAtIndexPath(path);
            }
        }
        if (!cell) {
            why = "the shown list has no cell " + std::to_string(item) + " in section " + std::to_string(section);
            return std::nullopt;
        }
        CGSize const size = cell->bounds().size;
        CGPoint inCell { size.width / 2, size.height / 2 };
        if (at)
            inCell = { at->x < 0 ? size.width + at->x : at->x, at->y < 0 ? size.height + at->y : at->y };
        CGPoint const point = cell->convertPointToView(inCell, nullptr);
        CGPoint const origin = (*window)->frame().origin;
        return CGPoint { point.x + origin.x, point.y + origin.y };
    }
    why = "no collection or table view is shown";
    return std::nullopt;
}

bool topControllerIs(std::string const& className)
{
    auto const* wanted = objc::classNamed(className);
    auto window = uikit::UIApplication::sharedApplication()->keyWindow();
    if (!wanted || !window)
        return false;
    auto top = window->topmostViewController();
    // A navigation controller stands for its top controller when it has one.
    if (auto* navigation = dynamic_cast<uikit::UINavigationController*>(top.get()); navigation && navigation->topViewController())
        top = navigation->topViewController();
    return top && top->isKindOfClass(wanted);
}

}
