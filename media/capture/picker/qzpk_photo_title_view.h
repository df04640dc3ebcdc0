#pragma once

// The photo grid's title: a grey pill with the album's name and an arrow (down while the album
// list is closed, up while it is open). A tap hands the current style to the callback. The name
// is cut at S - 100 points, so the pill is never wider than S - 46 (S the screen's width).

#include "platform/objc/weak.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <functional>
#include <string>

namespace media {

class QZPKPhotoTitleView : public uikit::UIView {
    OBJC_CLASS(QZPKPhotoTitleView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<QZPKPhotoTitleView>&);
    QZPKPhotoTitleView() = default;

    Ref<QZPKPhotoTitleView> initWithFrame(CGRect frame);
    void addTitleViewSubViews();
    // 0 closed, 1 open; other styles keep the arrow.
    void updateTitleView(std::string const& name, long style);
    void tapTitleView();

    long style() const { return m_style; }
    void setStyle(long style) { m_style = style; }
    Ref<uikit::UILabel> titleLabel();
    Ref<uikit::UIImageView> imageView();
    std::function<void(long)> tapCallback;

private:
    long m_style { 0 };
    Weak<uikit::UILabel> m_titleLabel;
    Weak<uikit::UIImageView> m_imageView;
};

}
