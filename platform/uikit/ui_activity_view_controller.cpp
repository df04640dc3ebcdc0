/*
 * Implements a share sheet. create keeps the non-null items and returns null when none remain.
 * loadView builds a dimmed screen with a bottom panel showing the item count and Share and Cancel
 * buttons. The buttons send the selectors registered in defineMethods, which lead to share and
 * cancel and then to finish. finish dismisses the sheet and passes the outcome to the completion
 * handler. Appearing and disappearing add and remove the sheet in a process-wide weak list that
 * shownSheets reads.
 */
#include "platform/uikit/ui_activity_view_controller.h"

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view.h"

#include <algorithm>

OBJC_DEFINE_CLASS(uikit::UIActivityViewController)

namespace uikit {

namespace {

// Entries are weak, so a freed sheet leaves a dead entry; that entry is pruned on the next append
// or removal and skipped when read.
std::vector<Weak<UIActivityViewController>>& shownActivitySheets()
{
    static std::vector<Weak<UIActivityViewController>> sheets;
    return sheets;
}

// The system button sends the action to the target on touch-up-inside.
Ref<UIButton> activityButton(std::string const& title, CGRect frame, Ref<NSObject> target, char const* action)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setTitle(title, UIControlStateNormal);
    button->setFrame(frame);
    button->addTarget(std::move(target), objc::Sel(action), UIControlEventTouchUpInside);
    return button;
}

}

void UIActivityViewController::defineMethods(objc::ClassBuilder<UIActivityViewController>& b)
{
    b.method("setCompletionWithItemsHandler:", &UIActivityViewController::setCompletionWithItemsHandler);
    // These selector names are the strings the buttons in loadView send, so both places must use
    // the same names.
    b.method("activityShareTapped", &UIActivityViewController::share);
    b.method("activityCancelTapped", &UIActivityViewController::cancel);
}

Ref<UIActivityViewController> UIActivityViewController::create(std::vector<Ref<NSObject>> activityItems,
    std::vector<Ref<NSObject>>)
{
    // Null items are dropped: {null, url} keeps only url, and an all-null list gives no
    // controller.
    std::erase(activityItems, nullptr);
    if (activityItems.empty())
        return nullptr;
    auto sheet = objc::make<UIActivityViewController>();
    sheet->m_items = std::move(activityItems);
    return sheet;
}

// The screen dimmed, and a panel at its bottom saying how many items wait, over the two
// buttons.
void UIActivityViewController::loadView()
{
    CGRect const screen = UIScreen::mainScreen()->bounds();
    auto view = objc::make<UIView>();
    view->setFrame({ { 0, 0 }, screen.size });
    view->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    // On a 320 by 568 screen, the 200-point panel starts at y 368. The content width is 320 − 2 ×
    // 16 = 288. The label spans y 16 to 40, Share spans 56 to 100 and Cancel spans 116 to 160, all
    // inside the panel.
    CGFloat const height = 200;
    auto panel = objc::make<UIView>();
    panel->setFrame({ { 0, screen.size.height - height }, { screen.size.width, height } });
    panel->setBackgroundColor(UIColor::systemBackgroundColor());
    view->addSubview(panel);

    CGFloat const inset = 16;
    CGFloat const width = screen.size.width - 2 * inset;
    auto count = objc::make<UILabel>();
    count->setFrame({ { inset, 16 }, { width, 24 } });
    count->setTextAlignment(NSTextAlignmentCenter);
    // The count reads "1 item" or, for example, "3 items".
    count->setText(std::to_string(m_items.size()) + (m_items.size() == 1 ? " item" : " items"));
    panel->addSubview(count);
    Ref<NSObject> self(this);
    panel->addSubview(activityButton("Share", { { inset, 56 }, { width, 44 } }, self, "activityShareTapped"));
    panel->addSubview(activityButton("Cancel", { { inset, 116 }, { width, 44 } }, self, "activityCancelTapped"));
    setView(view);
}

void UIActivityViewController::viewDidAppear(bool)
{
    auto& sheets = shownActivitySheets();
    // Dead entries go before the append. Appearing twice adds two entries; viewDidDisappear
    // removes both.
    std::erase_if(sheets, [](auto const& sheet) { return !sheet.lock(); });
    sheets.emplace_back(Ref<UIActivityViewController>(this));
}

void UIActivityViewController::viewDidDisappear(bool)
{
    std::erase_if(shownActivitySheets(), [this](auto const& sheet) {
        auto shown = sheet.lock();
        // This removes every entry for this sheet along with any dead ones.
        return !shown || shown.get() == this;
    });
}

std::vector<Ref<UIActivityViewController>> UIActivityViewController::shownSheets()
{
    std::vector<Ref<UIActivityViewController>> shown;
    for (auto const& sheet : shownActivitySheets())
        if (auto alive = sheet.lock())
            shown.push_back(alive);
    return shown;
}

void UIActivityViewController::share() { finish(true); }

void UIActivityViewController::cancel() { finish(false); }

void UIActivityViewController::finish(bool completed)
{
    // A strong reference keeps the sheet alive while it dismisses itself.
    Ref<UIActivityViewController> self(this);
    // The handler is taken out, so it fires at most once; a later finish still dismisses but calls
    // nothing.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    dismissViewControllerAnimatedCompletion(true, [completion = std::move(completion), completed] {
        if (completion)
            completion(completed ? kShareActivityType : "", completed, nullptr, nullptr);
    });
}

}
