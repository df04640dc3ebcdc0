#pragma once

// The view a frame's page draws in: it shows the page's last snapshot scaled to its bounds, and
// tells its web engine when its size changes so the page's viewport follows. Main thread only.

#include "platform/uikit/ui_image_view.h"

#include <functional>

class TMBWebContentView final : public uikit::UIImageView {
    OBJC_CLASS(TMBWebContentView, uikit::UIImageView)
public:
    using SizeChanged = std::function<void(CGSize)>;

    static void defineMethods(objc::ClassBuilder<TMBWebContentView>&) { }
    static Ref<TMBWebContentView> create(SizeChanged sizeChanged);

    TMBWebContentView() = default;

    void setFrame(CGRect frame) override;
    void setBounds(CGRect bounds) override;

private:
    void tellSize();

    SizeChanged m_sizeChanged;
    CGSize m_toldSize {};
};
