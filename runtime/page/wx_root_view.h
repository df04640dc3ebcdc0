#pragma once

// The view a page instance holds its top components in. When its size changes (the frame it
// lies over was resized or rotated) it asks the instance to lay the page out again.
// Main thread only; it holds the instance weakly.

#include "platform/uikit/ui_view.h"

class QNKavoInstance;

class WXRootView : public uikit::UIView {
    OBJC_CLASS(WXRootView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<WXRootView>&) { }
    static Ref<WXRootView> create(Weak<QNKavoInstance> instance);

    void layoutSubviews() override;

private:
    Weak<QNKavoInstance> m_instance;
};
