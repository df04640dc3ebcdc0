/*
 * Builds a table row from a grey selected background with the content view on top of it, plus an
 * optional accessory label on the right, and registers the row's selectors with the runtime. Each
 * setter stores its value and then refreshes the views. Selection and selection style both go
 * through showSelection, which decides whether the background shows. The accessory type creates,
 * restyles or removes the label and then asks for layout, so layoutSubviews can narrow or widen
 * the content view to match.
 */
#include "platform/uikit/ui_table_view_cell.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_font.h"

namespace uikit {

OBJC_DEFINE_CLASS(UITableViewCell)

void UITableViewCell::defineMethods(objc::ClassBuilder<UITableViewCell>& b)
{
    b.method("initWithStyle:reuseIdentifier:", &UITableViewCell::initWithStyleReuseIdentifier);
    b.method("reuseIdentifier", &UITableViewCell::reuseIdentifier);
    b.method("contentView", &UITableViewCell::contentView);
    b.property("accessoryType", &UITableViewCell::accessoryType, &UITableViewCell::setAccessoryType);
    b.property("selectionStyle", &UITableViewCell::selectionStyle, &UITableViewCell::setSelectionStyle);
    b.property("selected", &UITableViewCell::isSelected, &UITableViewCell::setSelected);
    b.method("setSelected:animated:", &UITableViewCell::setSelectedAnimated);
    b.method("prepareForReuse", &UITableViewCell::prepareForReuse);
    b.property("tintColor", &UITableViewCell::tintColor, &UITableViewCell::setTintColor);
}

UITableViewCell::UITableViewCell()
    : m_contentView(objc::make<UIView>())
    , m_selectedBackground(objc::make<UIView>())
{
    // A new row is 320 by 44 points until the table gives it a frame.
    setFrame({ { 0, 0 }, { 320, 44 } });
    m_selectedBackground->setBackgroundColor(UIColor::colorWithWhite(0.82, 1));
    m_selectedBackground->setHidden(true);
    m_selectedBackground->setUserInteractionEnabled(false);
    // The selected background is added before the content view, so it sits beneath it. It takes no
    // touches, so taps pass through to the content.
    addSubview(m_selectedBackground);
    addSubview(m_contentView);
    setBackgroundColor(UIColor::whiteColor());
}

// The style argument is ignored and only the identifier is stored. The row returns itself so the
// call can act as an initializer.
Ref<UITableViewCell> UITableViewCell::initWithStyleReuseIdentifier(NSInteger, std::string reuseIdentifier)
{
    m_reuseIdentifier = std::move(reuseIdentifier);
    return Ref<UITableViewCell>(this);
}

void UITableViewCell::setAccessoryType(NSInteger type)
{
    m_accessoryType = type;
    // A type of none takes the label out of the view hierarchy and drops it. The next layout then
    // gives the content view the full width again.
    if (type == UITableViewCellAccessoryNone) {
        if (m_accessory)
            m_accessory->removeFromSuperview();
        m_accessory = nullptr;
    } else {
        if (!m_accessory) {
            m_accessory = objc::make<UILabel>();
            m_accessory->setTextAlignment(NSTextAlignmentCenter);
            addSubview(m_accessory);
        }
        bool const check = type == UITableViewCellAccessoryCheckmark;
        // Checkmark and disclosure indicator each get their own mark, and every other type that is
        // not none shares the third mark.
        m_accessory->setText(check ? "\u2713" : type == UITableViewCellAccessoryDisclosureIndicator ? "\u203A" : "\u24D8");
        m_accessory->setFont(UIFont::systemFontOfSize(check ? 17 : 22));
        // A checkmark is always system blue. Other marks use the tint colour when one is set, and
        // grey otherwise.
        m_accessory->setTextColor(check || !m_tintColor ? (check ? UIColor::systemBlueColor() : UIColor::grayColor()) : m_tintColor);
    }
    setNeedsLayout();
}

void UITableViewCell::setSelectionStyle(NSInteger style)
{
    m_selectionStyle = style;
    showSelection();
}

void UITableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    showSelection();
}

void UITableViewCell::showSelection() { m_selectedBackground->setHidden(!m_selected || m_selectionStyle == UITableViewCellSelectionStyleNone); }

void UITableViewCell::layoutSubviews()
{
    CGRect const b = bounds();
    // Example: in a 320-point-wide row with an accessory, the content view is 287 wide and the
    // label starts at x 287 with width 25, which leaves 8 points clear on the right.
    CGFloat const room = m_accessory ? kAccessoryWidth : 0;
    m_selectedBackground->setFrame(b);
    m_contentView->setFrame({ { 0, 0 }, { b.size.width - room, b.size.height } });
    if (m_accessory)
        m_accessory->setFrame({ { b.size.width - room, 0 }, { room - 8, b.size.height } });
}

}
