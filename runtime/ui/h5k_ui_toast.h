#pragma once

// The runtime's toast: a short message, with an optional icon, on a dark rounded box laid over
// the view it belongs to. Block layout puts the icon above the text, inline layout beside it.
// The box sits centred near the bottom unless its alignment says left or right and its
// vertical alignment top or centre.
//
// show: lays it out in its superview (or the view it was made for) and starts the auto-hide
// time on the main loop's clock (2 s unless set); when it runs out the toast fades and removes
// itself. hide: with NO removes it at once. Rich-text toasts keep their style and base URL for
// the page's markup; the stand-in shows their text as it stands.
//
// Threading: main thread only. Lifetime: held by its superview; its timer holds it weakly.

#include "platform/dispatch/task.h"
#include "platform/foundation/value.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <string>

enum H5KUIToastLayoutMode : uikit::NSInteger {
    H5KUIToastLayoutModeBlock = 0,
    H5KUIToastLayoutModeInline = 1,
};

enum H5KUIToastAlignment : uikit::NSInteger {
    H5KUIToastAlignmentLeft = 0,
    H5KUIToastAlignmentRight = 1,
    H5KUIToastAlignmentCenter = 2,
};

enum H5KUIToastVerticalAlignment : uikit::NSInteger {
    H5KUIToastVerticalAlignmentBottom = 1,
    H5KUIToastVerticalAlignmentCenter = 2,
    H5KUIToastVerticalAlignmentTop = 3,
};

class H5KUIToast : public uikit::UIView {
    OBJC_CLASS(H5KUIToast, uikit::UIView)
public:
    static constexpr uikit::NSTimeInterval kDefaultAutoHideTime = 2;

    static void defineMethods(objc::ClassBuilder<H5KUIToast>&);
    H5KUIToast();
    ~H5KUIToast() override;

    // "initWithSuperView:withType:": the view it is laid out in; rich text or plain.
    Ref<H5KUIToast> initWithSuperView(Ref<uikit::UIView> superView, bool richText);

    bool isRichText() const { return m_richText; }
    std::string const& baseURL() const { return m_baseURL; }
    void setBaseURL(std::string url) { m_baseURL = std::move(url); }
    foundation::Value const& richTextStyle() const { return m_richTextStyle; }
    void setRichTextStyle(foundation::Value style) { m_richTextStyle = std::move(style); }
    std::string const& jsContextWebviewId() const { return m_webviewId; }
    void setJsContextWebviewId(std::string id) { m_webviewId = std::move(id); }
    std::string const& labelText() const { return m_label->text(); }
    void setLabelText(std::string text) { m_label->setText(std::move(text)); }
    CGSize imageSize() const { return m_imageSize; }
    // "setImageSize:" with a width and a height; 0 takes the icon's own.
    void setImageSize(CGFloat width, CGFloat height) { m_imageSize = { width, height }; }
    Ref<uikit::UIImage> iconImage() const { return m_icon->image(); }
    void setIconImage(Ref<uikit::UIImage> image) { m_icon->setImage(std::move(image)); }
    uikit::NSInteger layoutMode() const { return m_layoutMode; }
    void setLayoutMode(uikit::NSInteger mode) { m_layoutMode = mode; }
    uikit::NSTimeInterval autoHideTime() const { return m_autoHideTime; }
    void setAutoHideTime(uikit::NSTimeInterval seconds) { m_autoHideTime = seconds; }
    uikit::NSInteger alignment() const { return m_alignment; }
    void setAlignment(uikit::NSInteger alignment) { m_alignment = alignment; }
    uikit::NSInteger verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(uikit::NSInteger alignment) { m_verticalAlignment = alignment; }
    Ref<uikit::UIColor> bkColor() const { return backgroundColor(); }
    void setBkColor(Ref<uikit::UIColor> color);

    void show(bool animated);
    void hide(bool animated);
    // From show until it is hidden.
    bool isShowing() const { return m_showing; }

private:
    void layOut();

    bool m_richText { false };
    std::string m_baseURL;
    foundation::Value m_richTextStyle;
    std::string m_webviewId;
    Ref<uikit::UILabel> m_label;
    Ref<uikit::UIImageView> m_icon;
    CGSize m_imageSize {};
    uikit::NSInteger m_layoutMode { H5KUIToastLayoutModeBlock };
    uikit::NSTimeInterval m_autoHideTime { kDefaultAutoHideTime };
    uikit::NSInteger m_alignment { H5KUIToastAlignmentCenter };
    uikit::NSInteger m_verticalAlignment { H5KUIToastVerticalAlignmentBottom };
    Weak<uikit::UIView> m_superView;
    bool m_showing { false };
    dispatch::TaskHandle m_hideTimer;
};
