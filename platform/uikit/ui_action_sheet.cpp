#include "platform/uikit/ui_action_sheet.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIActionSheet)

void UIActionSheet::defineMethods(objc::ClassBuilder<UIActionSheet>& b)
{
    b.property("destructiveButtonIndex", &UIActionSheet::destructiveButtonIndex, &UIActionSheet::setDestructiveButtonIndex);
    b.method("firstOtherButtonIndex", &UIActionSheet::firstOtherButtonIndex);
    b.method("showInView:", &UIActionSheet::showInView);
}

UIActionSheet::UIActionSheet() { setDelegateKind("actionSheet"); }

Ref<UIActionSheet> UIActionSheet::initWithTitle(std::string title, Ref<NSObject> delegate, std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle, std::vector<std::string> const& otherButtonTitles)
{
    setTitle(std::move(title));
    setDelegate(std::move(delegate));
    if (destructiveButtonTitle)
        m_destructiveButtonIndex = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto const& other : otherButtonTitles) {
        NSInteger const index = addButtonWithTitle(other);
        if (m_firstOtherButtonIndex < 0)
            m_firstOtherButtonIndex = index;
    }
    if (cancelButtonTitle)
        setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    return Ref<UIActionSheet>(this);
}

void UIActionSheet::showInView(Ref<UIView> view)
{
    m_shownIn = view;
    present();
}

std::vector<Ref<UIActionSheet>> UIActionSheet::visibleActionSheets()
{
    std::vector<Ref<UIActionSheet>> sheets;
    for (auto const& view : visibleViews())
        if (auto sheet = objc::ref_cast<UIActionSheet>(view))
            sheets.push_back(sheet);
    return sheets;
}

}
