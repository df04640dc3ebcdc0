#pragma once

// A comment sent through the comment manager: what its cell shows, and selfFlag, which marks
// comments sent from this side (their cells stand out).

#include "platform/danmaku/comment_item.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

#include <string>

class DemoDanmakuModel : public danmaku::CommentItem {
    OBJC_CLASS(DemoDanmakuModel, danmaku::CommentItem)
public:
    static void defineMethods(objc::ClassBuilder<DemoDanmakuModel>&);

    DemoDanmakuModel() = default;
    explicit DemoDanmakuModel(uikit::NSInteger type) : CommentItem(type) { }

    bool selfFlag() const { return m_selfFlag; }
    void setSelfFlag(bool selfFlag) { m_selfFlag = selfFlag; }
    std::string const& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    Ref<uikit::UIColor> textColor() const { return m_textColor; }
    void setTextColor(Ref<uikit::UIColor> color) { m_textColor = std::move(color); }
    Ref<uikit::UIFont> textFont() const { return m_textFont; }
    void setTextFont(Ref<uikit::UIFont> font) { m_textFont = std::move(font); }

private:
    bool m_selfFlag { false };
    std::string m_text;
    Ref<uikit::UIColor> m_textColor;
    Ref<uikit::UIFont> m_textFont;
};
