#include "platform/uikit/ui_toolbar.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/object_arrays.h"

namespace uikit {

namespace {

void setItemsEntry(NSObject* self, objc::Sel, NSObject* items, bool animated)
{
    static_cast<UIToolbar*>(self)->setItems(detail::fromArray<UIBarButtonItem>(items), animated);
}

}

OBJC_DEFINE_CLASS(UIToolbar)

void UIToolbar::defineMethods(objc::ClassBuilder<UIToolbar>& b)
{
    b.method("items", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIToolbar, &UIToolbar::items>));
    b.method("setItems:animated:", "v@:@B", reinterpret_cast<objc::IMP>(&setItemsEntry));
    b.property("barStyle", &UIToolbar::barStyle, &UIToolbar::setBarStyle);
}

void UIToolbar::setItems(std::vector<Ref<UIBarButtonItem>> items, bool) { m_items = std::move(items); }

}
