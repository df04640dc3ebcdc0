#pragma once

// The toast of older systems, which cannot lay a view over every window: a window of its own,
// the size of the view it belongs to, above the others and taking no touches, holding one
// toast (toast()). show: shows the window and the toast; once the toast has removed itself the
// window hides. The system holds a shown toast window until then.
//
// Threading: main thread only.

#include "platform/uikit/ui_window.h"
#include "runtime/ui/h5k_ui_toast.h"

#include <vector>

class H5KUIToastWindow : public uikit::UIWindow {
    OBJC_CLASS(H5KUIToastWindow, uikit::UIWindow)
public:
    static constexpr CGFloat kWindowLevel = 2000;

    static void defineMethods(objc::ClassBuilder<H5KUIToastWindow>&);
    H5KUIToastWindow() = default;

    // "initWithSuperView:withType:".
    Ref<H5KUIToastWindow> initWithSuperView(Ref<uikit::UIView> superView, bool richText);

    Ref<H5KUIToast> toast() const { return m_toast; }
    void show(bool animated);
    void hide(bool animated);

    void willRemoveSubview(Ref<uikit::UIView> view) override;

    // Test face: the shown toast windows.
    static std::vector<Ref<H5KUIToastWindow>> const& shownWindows();

private:
    Ref<H5KUIToast> m_toast;
};
