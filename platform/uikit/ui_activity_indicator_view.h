#pragma once

// The spinning wheel that says work is under way: spokes around the middle of its bounds in its
// colour, the leading one solid and the others fading behind it. The large style is 37 points
// square and white unless coloured; the medium style 20 points and grey. A still picture is
// drawn: the wheel does not turn here.
//
// While stopped it is hidden when hidesWhenStopped (the default) is set.
// Threading: main thread only.

#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

enum UIActivityIndicatorViewStyle : NSInteger {
    UIActivityIndicatorViewStyleMedium = 100,
    UIActivityIndicatorViewStyleLarge = 101,
};

class UIActivityIndicatorView : public UIView {
    OBJC_CLASS(UIActivityIndicatorView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIActivityIndicatorView>&);
    UIActivityIndicatorView() : UIActivityIndicatorView(UIActivityIndicatorViewStyleMedium) { }
    // Sized and coloured for the style.
    explicit UIActivityIndicatorView(NSInteger style);

    NSInteger activityIndicatorViewStyle() const { return m_style; }
    Ref<UIColor> color() const { return m_color; }
    void setColor(Ref<UIColor> color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    // The side of the wheel for the style.
    static CGFloat sideForStyle(NSInteger style);
    void drawRect(CGRect rect) override;

private:
    NSInteger m_style;
    Ref<UIColor> m_color;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
};

}
