/*
 * Lays out five items left to right: a fixed 20-point space, Cancel, a flexible space, OK and
 * another fixed 20-point space. The flexible space takes up whatever width is left, which pins OK
 * near the right edge.
 */
#include "runtime/ui/cancel_ok_toolbar.h"

#include "platform/uikit/ui_bar_button_item.h"
#include "runtime/localization/qn_localizable.h"

namespace runtime {

namespace {

constexpr CGFloat kEdgeSpace = 20;

// A spacer with no target and no action. Only fixed spaces use the width, so the flexible one
// keeps the default 0.
Ref<uikit::UIBarButtonItem> space(uikit::NSInteger kind, CGFloat width = 0)
{
    auto item = objc::make<uikit::UIBarButtonItem>()->initWithBarButtonSystemItem(kind, nullptr, {});
    item->setWidth(width);
    return item;
}

Ref<uikit::UIBarButtonItem> item(char const* key, uikit::NSInteger style, Ref<NSObject> const& target, objc::Sel action)
{
    return objc::make<uikit::UIBarButtonItem>()->initWithTitle(QNLocalizable::userLocalizedStringForKey(key), style, target, action);
}

}

Ref<uikit::UIToolbar> makeCancelOkToolbar(CGFloat width, Ref<NSObject> const& target, objc::Sel cancel, objc::Sel ok,
    uikit::NSInteger okStyle)
{
    auto toolbar = objc::make<uikit::UIToolbar>(CGRect { { 0, 0 }, { width, kCancelOkToolbarHeight } });
    toolbar->setItems({ space(uikit::UIBarButtonSystemItemFixedSpace, kEdgeSpace),
        item("Cancel", uikit::UIBarButtonItemStylePlain, target, cancel), space(uikit::UIBarButtonSystemItemFlexibleSpace),
        item("OK", okStyle, target, ok), space(uikit::UIBarButtonSystemItemFixedSpace, kEdgeSpace) });
    return toolbar;
}

}
