/*
 * Builds the comment switch capsule. initWithFrame makes a bordered, centred label with the
 * localized text and records its padded size, and layoutSubviews keeps the label centred at that
 * size. setSelected recolours the text and border together, and a tap runs clickSwitch, which
 * flips the selection and sends value changed.
 */
#include "media/playback/player_views/h5_danmu_switch_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "runtime/localization/qn_localizable.h"

using namespace uikit;

OBJC_DEFINE_CLASS(H5DanmuSwitchView)

void H5DanmuSwitchView::defineMethods(objc::ClassBuilder<H5DanmuSwitchView>& b)
{
    b.method("initWithFrame:", &H5DanmuSwitchView::initWithFrame);
    b.method("clickSwitch", &H5DanmuSwitchView::clickSwitch);
    b.property("textLabel", &H5DanmuSwitchView::textLabel);
}

Ref<UIColor> H5DanmuSwitchView::selectedColor() { return UIColor::colorWithRed(0.095, 0.65, 0.043, 1); }

Ref<H5DanmuSwitchView> H5DanmuSwitchView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    m_textLabel = objc::make<UILabel>();
    m_textLabel->setText(QNLocalizable::userLocalizedStringForKey(kTextKey));
    m_textLabel->setFont(UIFont::systemFontOfSize(kFontSize));
    m_textLabel->layer()->setBorderWidth(1);
    m_textLabel->setTextAlignment(NSTextAlignmentCenter);
    // Sizing to fit first gives the frame from which both the corner radius and the padded size
    // are derived.
    m_textLabel->sizeToFit();
    // The fitted label's vertical middle plus half the vertical margin: a capsule.
    m_textLabel->layer()->setCornerRadius(CGRectGetMidY(m_textLabel->frame()) + kVerticalMargin / 2);
    CGSize const fitted = m_textLabel->bounds().size;
    // Example: a text fitted to 40 by 12 gives a 60 by 18 capsule, and its corner radius is 6 + 3
    // = 9, half the height.
    m_textLabelSize = { fitted.width + kHorizontalMargin, fitted.height + kVerticalMargin };
    addSubview(m_textLabel);
    setNeedsLayout();
    addTarget(Ref<NSObject>(this), "clickSwitch", UIControlEventTouchUpInside);
    return Ref<H5DanmuSwitchView>(this);
}

void H5DanmuSwitchView::setSelected(bool selected)
{
    UIControl::setSelected(selected);
    // Before initWithFrame has made the label, only the control's selection state changes.
    if (!m_textLabel)
        return;
    Ref<UIColor> color = selected ? selectedColor() : UIColor::whiteColor();
    m_textLabel->setTextColor(color);
    m_textLabel->layer()->setBorderColor(color);
}

void H5DanmuSwitchView::clickSwitch()
{
    // The selection changes first, so targets for value changed read the new state.
    setSelected(!isSelected());
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void H5DanmuSwitchView::layoutSubviews()
{
    if (!m_textLabel)
        return;
    // The size recorded at creation is used, so the capsule stays the same whatever the view's own
    // bounds.
    m_textLabel->setBounds({ {}, m_textLabelSize });
    m_textLabel->setCenter({ CGRectGetMidX(bounds()), CGRectGetMidY(bounds()) });
}
