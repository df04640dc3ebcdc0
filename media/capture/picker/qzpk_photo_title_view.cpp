/*
 * Builds the title pill view. initWithFrame adds the label and the arrow through their getters,
 * which create them when needed. updateTitleView measures the name to size the label, places the
 * arrow after it and resizes the pill around both. Label and arrow are held weakly, so the pill's
 * subview list owns them, and a getter recreates either one once it is gone.
 */
#include "media/capture/picker/qzpk_photo_title_view.h"

#include "media/capture/picker/qnpk_image_category.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_types.h"

#include <algorithm>
#include <cmath>

namespace media {

OBJC_DEFINE_CLASS(QZPKPhotoTitleView)

using namespace uikit;

void QZPKPhotoTitleView::defineMethods(objc::ClassBuilder<QZPKPhotoTitleView>& b)
{
    using C = QZPKPhotoTitleView;
    b.method("initWithFrame:", &C::initWithFrame);
    b.method("updateTitleView:style:", &C::updateTitleView);
    b.method("tapTitleView", &C::tapTitleView);
    b.property("style", &C::style, &C::setStyle);
}

Ref<QZPKPhotoTitleView> QZPKPhotoTitleView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    addTitleViewSubViews();
    setBackgroundColor(UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1));
    // A radius of 15 on the 30 point height makes both ends fully round.
    layer()->setCornerRadius(15);
    setClipsToBounds(true);
    auto tap = objc::make<UITapGestureRecognizer>();
    tap->initWithTarget(Ref<NSObject>(this), "tapTitleView");
    addGestureRecognizer(tap);
    return Ref<QZPKPhotoTitleView>(this);
}

void QZPKPhotoTitleView::addTitleViewSubViews()
{
    addSubview(titleLabel());
    addSubview(imageView());
}

Ref<UILabel> QZPKPhotoTitleView::titleLabel()
{
    // Still a subview, so the same label is returned; a new one is made only after the old one was
    // released.
    if (auto existing = m_titleLabel.lock())
        return existing;
    auto label = objc::make<UILabel>();
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel = label;
    if (!label->superview())
        addSubview(label);
    return label;
}

Ref<UIImageView> QZPKPhotoTitleView::imageView()
{
    if (auto existing = m_imageView.lock())
        return existing;
    // Starts with the down arrow, the style 0 image.
    auto view = objc::make<UIImageView>(imageNamedFromMyBundle("photo_arrow_down"));
    m_imageView = view;
    addSubview(view);
    return view;
}

void QZPKPhotoTitleView::updateTitleView(std::string const& name, long style)
{
    m_style = style;
    auto label = titleLabel();
    label->setText(name);
    CGFloat const screen = UIScreen::mainScreen()->bounds().size.width;
    CGSize const measured = boundingSizeOfString(name, {}, foundation::NSDictionary::create({ { NSFontAttributeName, label->font() } }).get());
    // Example on a 375 wide screen: a name measuring 120.3 is rounded up to 121, under the limit
    // of 275. The arrow then goes at x 141, and the pill is 141 + 24 + 10 = 175 wide.
    CGFloat const width = std::min(std::ceil(measured.width), screen - 100);
    label->setFrame({ { 10, 0 }, { width, 30 } });
    auto arrow = imageView();
    // y 3 centres the 24 high arrow in the 30 high pill.
    arrow->setFrame({ { 10 + width + 10, 15 - 12 }, { 24, 24 } });
    setFrame({ { 0, 0 }, { arrow->frame().origin.x + 24 + 10, 30 } });
    if (style == 0)
        arrow->setImage(imageNamedFromMyBundle("photo_arrow_down"));
    else if (style == 1)
        arrow->setImage(imageNamedFromMyBundle("photo_arrow_up"));
}

void QZPKPhotoTitleView::tapTitleView()
{
    // The callback gets the style as it stands; setStyle changes it without changing the arrow.
    if (tapCallback)
        tapCallback(m_style);
}

}
