/*
 * Builds touches that keep a point together with the view it was measured in, holding that view
 * weakly. locationInView: answers the point unchanged for that same view, or once the view is
 * gone; otherwise it converts the point, and a null target means the window's coordinates.
 */
#include "platform/uikit/ui_touch.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

OBJC_DEFINE_CLASS(UITouch)

void UITouch::defineMethods(objc::ClassBuilder<UITouch>& b)
{
    b.method("view", &UITouch::view);
    b.method("locationInView:", &UITouch::locationInView);
}

Ref<UITouch> UITouch::touchAt(CGPoint location, Ref<UIView> view)
{
    auto touch = objc::make<UITouch>();
    touch->m_location = location;
    touch->m_view = view;
    return touch;
}

CGPoint UITouch::locationInView(Ref<UIView> view) const
{
    auto own = m_view.lock();
    if (!own || own == view)
        return m_location;
    return own->convertPointToView(m_location, view);
}

}
