#pragma once

// The app's progress indicator: one spinning ring per application, shown in whatever view
// asks for it (it moves there, centred, at its minimum size) and dismissed from wherever it
// is. The ring is drawn in the foreground colour, `ringThickness` wide, on the view's
// background colour; a status text, when given, is kept for whoever shows it.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

#include <string>

namespace progressview {

class ProgressIndicatorView : public uikit::UIView {
    OBJC_CLASS(ProgressIndicatorView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<ProgressIndicatorView>&);
    static Ref<ProgressIndicatorView> sharedView();

    ProgressIndicatorView() = default;

    CGSize minimumSize() const { return m_minimumSize; }
    void setMinimumSize(CGSize size);
    CGFloat ringThickness() const { return m_ringThickness; }
    void setRingThickness(CGFloat thickness) { m_ringThickness = thickness; setNeedsDisplay(); }
    Ref<uikit::UIColor> foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(Ref<uikit::UIColor> color) { m_foregroundColor = std::move(color); setNeedsDisplay(); }

    // "showInView:status:" ("" for no text).
    void showInView(Ref<uikit::UIView> host, std::string const& status);
    void dismiss();
    bool isVisible() const { return m_visible; }
    std::string const& status() const { return m_status; }

    void drawRect(CGRect rect) override;

private:
    void centreInHost();

    CGSize m_minimumSize { 40, 40 };
    CGFloat m_ringThickness { 2 };
    Ref<uikit::UIColor> m_foregroundColor;
    std::string m_status;
    bool m_visible { false };
};

}
