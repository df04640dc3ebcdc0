#pragma once

// A progress HUD: a dark rounded square in the middle of a view (the key window, for the
// camera's movies) holding the app's progress ring (ProgressIndicatorView's shared ring). It
// is shown with or without a fade, hidden with or without one, and removed from its view once
// hidden when removeFromSuperViewOnHide is set (the default), otherwise kept hidden for the
// next show.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

namespace progressview {

class ProgressHUD : public uikit::UIView {
    OBJC_CLASS(ProgressHUD, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<ProgressHUD>&);

    static constexpr double kFadeSeconds = 0.3;
    static constexpr CGFloat kSide = 100;

    ProgressHUD() = default;

    // "showHUDAddedTo:animated:": a new HUD in the view, shown; null without a view.
    static Ref<ProgressHUD> showHUDAddedTo(Ref<uikit::UIView> view, bool animated);

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    bool isShown() const { return m_shown; }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    void layoutSubviews() override;

private:
    void hidden();

    bool m_shown { false };
    bool m_removeOnHide { true };
    // Counts shows, so a fade that ends after a later show leaves it.
    unsigned m_shows { 0 };
};

}
