#pragma once

// Where a popover points: a source view and a rectangle in it (or a bar button item), and the
// directions its arrow may take. A controller presented as a popover
// (UIModalPresentationPopover) has one; the stand-in only keeps what was set.
//
// Threading: main thread only. Lifetime: its controller holds it; it holds the source view
// and the bar button item weakly.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

namespace uikit {

class UIBarButtonItem;
class UIView;

class UIPopoverPresentationController : public NSObject {
    OBJC_CLASS(UIPopoverPresentationController, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIPopoverPresentationController>&);
    UIPopoverPresentationController() = default;

    Ref<UIView> sourceView() const;
    void setSourceView(Ref<UIView> view);
    CGRect sourceRect() const { return m_sourceRect; }
    void setSourceRect(CGRect rect) { m_sourceRect = rect; }
    Ref<UIBarButtonItem> barButtonItem() const;
    void setBarButtonItem(Ref<UIBarButtonItem> item);
    NSUInteger permittedArrowDirections() const { return m_arrowDirections; }
    void setPermittedArrowDirections(NSUInteger directions) { m_arrowDirections = directions; }

private:
    Weak<UIView> m_sourceView;
    CGRect m_sourceRect {};
    Weak<UIBarButtonItem> m_barButtonItem;
    NSUInteger m_arrowDirections { UIPopoverArrowDirectionAny };
};

}
