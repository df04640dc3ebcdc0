/*
 * Makes an on/off control that shows one of two images. setOn and the image setters pass the
 * current state's image to show, which creates the image view on demand, and layoutSubviews
 * centres that view at its image's fitted size. initWithFrame starts in the off state and wires
 * taps to clickSwitch, which flips the state and sends value changed.
 */
#include "media/playback/player_views/h5_switch_button.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"

using namespace uikit;

OBJC_DEFINE_CLASS(H5SwitchButton)

void H5SwitchButton::defineMethods(objc::ClassBuilder<H5SwitchButton>& b)
{
    b.method("initWithFrame:", &H5SwitchButton::initWithFrame);
    b.method("isOn", &H5SwitchButton::isOn);
    b.method("setOn:", &H5SwitchButton::setOn);
    b.method("isNeedPlay", &H5SwitchButton::isNeedPlay);
    b.property("onImage", &H5SwitchButton::onImage, &H5SwitchButton::setOnImage);
    b.property("offImage", &H5SwitchButton::offImage, &H5SwitchButton::setOffImage);
    b.method("imageview", &H5SwitchButton::imageview);
    b.method("clickSwitch", &H5SwitchButton::clickSwitch);
}

Ref<H5SwitchButton> H5SwitchButton::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    // Starting off already creates the image view, while offImage is still null.
    setOn(false);
    addTarget(Ref<NSObject>(this), "clickSwitch", UIControlEventTouchUpInside);
    return Ref<H5SwitchButton>(this);
}

void H5SwitchButton::setOn(bool on)
{
    m_on = on;
    show(m_on ? m_onImage : m_offImage);
}

void H5SwitchButton::setOnImage(Ref<UIImage> image)
{
    m_onImage = std::move(image);
    // Replacing the image of the state not being shown only stores it; it appears at the next
    // setOn.
    if (m_on)
        show(m_onImage);
}

void H5SwitchButton::setOffImage(Ref<UIImage> image)
{
    m_offImage = std::move(image);
    if (!m_on)
        show(m_offImage);
}

Ref<UIImageView> H5SwitchButton::imageview()
{
    // Made lazily, so however show is reached, the view is added only once.
    if (!m_imageview) {
        m_imageview = objc::make<UIImageView>();
        addSubview(m_imageview);
        setNeedsLayout();
    }
    return m_imageview;
}

void H5SwitchButton::clickSwitch()
{
    setOn(!m_on);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void H5SwitchButton::layoutSubviews()
{
    if (!m_imageview)
        return;
    // Each layout sizes the view to its image's fit and centres it, so the image is not scaled to
    // the button's bounds.
    m_imageview->setBounds({ {}, m_imageview->sizeThatFits({}) });
    m_imageview->setCenter({ CGRectGetMidX(bounds()), CGRectGetMidY(bounds()) });
}

void H5SwitchButton::show(Ref<UIImage> image)
{
    imageview()->setImage(std::move(image));
    setNeedsLayout();
}
