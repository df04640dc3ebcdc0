#pragma once

// Stand-in for the pad's legacy popover controller: a content controller shown in a card beside
// a rectangle of a view, on the view's window. It is the pad's: callers offer it only for the
// pad idiom (the device entry's). Presenting again repositions it; dismissing takes the card
// away. Only a dismissal by the person (a tap outside the card) tells the delegate, by dynamic
// send, "popoverControllerDidDismissPopover:" (the popover); the delegate is held weakly.
//
// The class is registered by name; popoverControllerClass() answers it, or null while the test
// face hides it, as on systems without it.
//
// Threading: main thread only.

#include "platform/objc/class.h"
#include "platform/objc/geometry.h"
#include "platform/uikit/ui_types.h"
#include "platform/uikit/ui_view_controller.h"

namespace uikit {

class UIView;

class UIPopoverController : public NSObject {
    OBJC_CLASS(UIPopoverController, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIPopoverController>&);

    UIPopoverController() = default;
    // "initWithContentViewController:".
    static Ref<UIPopoverController> create(Ref<UIViewController> content);

    Ref<UIViewController> contentViewController() const { return m_content; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    bool isPopoverVisible() const { return m_visible; }

    // "presentPopoverFromRect:inView:permittedArrowDirections:animated:".
    void presentPopoverFromRect(CGRect rect, Ref<UIView> view, NSUInteger arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);

    // Where it was last shown from.
    CGRect anchorRect() const { return m_anchorRect; }
    Ref<UIView> anchorView() const { return m_anchorView.lock(); }
    NSUInteger arrowDirections() const { return m_arrowDirections; }
    // The card holding the content's view, while shown.
    Ref<UIView> cardView() const { return m_card; }

    // Test face: the person taps outside the card; the class hidden or shown by name.
    void dismissByUser();
    static void setClassHidden(bool hidden);

private:
    Ref<UIViewController> m_content;
    Weak<NSObject> m_delegate;
    bool m_visible { false };
    CGRect m_anchorRect {};
    Weak<UIView> m_anchorView;
    NSUInteger m_arrowDirections { UIPopoverArrowDirectionAny };
    Ref<UIView> m_card;
};

// The popover class as found by name; null while hidden.
objc::Class* popoverControllerClass();

}
