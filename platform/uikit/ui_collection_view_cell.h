#pragma once

// An item of a collection view: a content view filling it, a selection state, and the reuse
// identifier the collection keeps it under when it leaves the screen. prepareForReuse is sent
// before a kept item is handed out again.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

#include <string>

namespace uikit {

class UICollectionViewCell : public UIView {
    OBJC_CLASS(UICollectionViewCell, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UICollectionViewCell>&);
    UICollectionViewCell();

    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    Ref<UIView> contentView() const { return m_contentView; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    virtual void prepareForReuse() { }

    void layoutSubviews() override;

private:
    std::string m_reuseIdentifier;
    Ref<UIView> m_contentView;
    bool m_selected { false };
};

}
