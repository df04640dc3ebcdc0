#pragma once

// A row of a table view: a content view filling it (narrowed by an accessory's room), the
// accessory on the right (a disclosure chevron, a check mark, a detail mark), a selection state
// that tints the row unless the selection style is none, and a reuse identifier by which the
// table keeps it when it leaves the screen. prepareForReuse is sent before a kept row is
// handed out again.
//
// Threading: main thread only.

#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <string>

namespace uikit {

enum UITableViewCellStyle : NSInteger {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellAccessoryType : NSInteger {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
    UITableViewCellAccessoryDetailButton = 4,
};

enum UITableViewCellSelectionStyle : NSInteger {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

class UITableViewCell : public UIView {
    OBJC_CLASS(UITableViewCell, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UITableViewCell>&);
    static constexpr CGFloat kAccessoryWidth = 33;
    UITableViewCell();

    // "initWithStyle:reuseIdentifier:", which the table sends to the rows it makes.
    virtual Ref<UITableViewCell> initWithStyleReuseIdentifier(NSInteger style, std::string reuseIdentifier);

    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    Ref<UIView> contentView() const { return m_contentView; }
    NSInteger accessoryType() const { return m_accessoryType; }
    void setAccessoryType(NSInteger type);
    NSInteger selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(NSInteger style);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    void setSelectedAnimated(bool selected, bool) { setSelected(selected); }
    virtual void prepareForReuse() { }
    Ref<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(Ref<UIColor> color) { m_tintColor = std::move(color); }
    // The accessory shown (a label with its mark); null without one.
    Ref<UILabel> accessoryLabel() const { return m_accessory; }

    void layoutSubviews() override;

private:
    void showSelection();

    std::string m_reuseIdentifier;
    Ref<UIView> m_contentView;
    Ref<UIView> m_selectedBackground;
    Ref<UILabel> m_accessory;
    Ref<UIColor> m_tintColor;
    NSInteger m_accessoryType { UITableViewCellAccessoryNone };
    NSInteger m_selectionStyle { UITableViewCellSelectionStyleDefault };
    bool m_selected { false };
};

}
