#pragma once

// The runtime's image slider: full-screen images, one at a time, with an indicator of where
// the shown one is (none, dots, or "2/5"). Options (initWithOptions:): "images" (a list of
// {"src": address}), "current" (the first shown, kept in range), "loop" (moving past either end
// wraps round), "indicator" (0 none, 1 dots, 2 number), "fullscreen" and the base URL
// (g_tmb_string_baseURL) against which addresses resolve.
//
// An address with a web scheme stays as it is; any other is a script path or a file, mapped
// with the path context given (setPathContext) and shown from that file. A long press on the
// slider tells its delegate (held weakly) "longPressForIndex:url:path:slider:": the shown
// image's index, its address (the file's URL for a file) and its file path (empty for web
// images), and the slider itself. exitBroswerMode fades it out and takes it off screen.
//
// Test face: showImageAtIndex() stands for a swipe; longPress() for a finger held on it.
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_view.h"
#include "runtime/paths/jt_path_context.h"

#include <string>
#include <vector>

enum TGSliderIndicator : uikit::NSInteger {
    TGSliderIndicatorNone = 0,
    TGSliderIndicatorDots = 1,
    TGSliderIndicatorNumber = 2,
};

class TGNativeImageSliderView : public uikit::UIView {
    OBJC_CLASS(TGNativeImageSliderView, uikit::UIView)
public:
    struct Item {
        std::string url;
        std::string path;
    };

    static void defineMethods(objc::ClassBuilder<TGNativeImageSliderView>&);
    // QNSlidrImageItemDelegate.
    static objc::Protocol* delegateProtocol();

    TGNativeImageSliderView();

    Ref<TGNativeImageSliderView> initWithOptions(foundation::Value options);
    // Resolves the addresses again with the app's script roots.
    void setPathContext(JTPathContext context);

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    Ref<NSObject> context() const { return m_context.lock(); }
    void setContext(Ref<NSObject> context) { m_context = context; }
    uikit::NSInteger belongTo() const { return m_belongTo; }
    void setBelongTo(uikit::NSInteger belongTo) { m_belongTo = belongTo; }
    Ref<uikit::UIColor> sliderBgColor() const { return backgroundColor(); }
    void setSliderBgColor(Ref<uikit::UIColor> color) { setBackgroundColor(std::move(color)); }
    bool isPreviewImage() const { return m_isPreviewImage; }
    void setIsPreviewImage(bool preview) { m_isPreviewImage = preview; }
    bool itemsCanZooming() const { return m_itemsCanZooming; }
    void setItemsCanZooming(bool zooming) { m_itemsCanZooming = zooming; }
    void exitBroswerMode();
    // "setContentImages:BaseURL:appendNode:": the images (a list like the option's) replace
    // the shown ones, or with append go after them; addresses resolve against the base URL.
    void setContentImages(foundation::Value const& images, std::string const& baseURL, bool append);
    std::size_t currentImageIndex() const { return m_current; }

    foundation::Value const& options() const { return m_options; }
    std::vector<Item> const& items() const { return m_items; }
    std::size_t currentIndex() const { return m_current; }
    uikit::NSInteger indicator() const { return m_indicator; }
    // What the indicator shows; empty without one.
    std::string const& indicatorText() const { return m_indicatorLabel->text(); }
    Ref<uikit::UIImageView> imageView() const { return m_imageView; }

    void layoutSubviews() override;

    // Test face.
    void showImageAtIndex(std::int64_t index);
    void longPress() { m_press->press(); }

private:
    void pressed(Ref<NSObject> recognizer);
    void showCurrent();

    foundation::Value m_options;
    JTPathContext m_pathContext;
    std::vector<Item> m_items;
    std::size_t m_current { 0 };
    bool m_loop { false };
    uikit::NSInteger m_indicator { TGSliderIndicatorDots };
    uikit::NSInteger m_belongTo { 0 };
    bool m_isPreviewImage { false };
    bool m_itemsCanZooming { false };
    Weak<NSObject> m_delegate;
    Weak<NSObject> m_context;
    Ref<uikit::UIImageView> m_imageView;
    Ref<uikit::UILabel> m_indicatorLabel;
    Ref<uikit::UILongPressGestureRecognizer> m_press;
};
