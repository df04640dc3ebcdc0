#pragma once

// A finger on the screen, as recognizers' delegates are asked about it: where it is in a view
// and which view it started on.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

namespace uikit {

class UIView;

class UITouch : public NSObject {
    OBJC_CLASS(UITouch, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UITouch>&);
    // `location` in `view`'s coordinates.
    static Ref<UITouch> touchAt(CGPoint location, Ref<UIView> view);

    UITouch() = default;

    Ref<UIView> view() const { return m_view.lock(); }
    // "locationInView:" (null: the window's coordinates).
    CGPoint locationInView(Ref<UIView> view) const;

private:
    CGPoint m_location {};
    Weak<UIView> m_view;
};

}
