#pragma once

// The runtime's waiting view: a box in the middle of the view it covers, an activity indicator
// turning above the details text. Options it reads: "modal" (boolean, default true: the host is
// dimmed around the box; false: the cover is clear), "background" (the box's CSS colour),
// "color" (the text's and the indicator's), "padlock" (boolean, default false: a tap on the view
// hides it).
//
// show: shows it. hide: takes it off screen (fading when animated) and then tells its delegate
// (held weakly) "hudWasHidden:" with itself; hiding twice tells once. autoLayout: lays the box out
// in a new frame. The frame context and the app are kept, weakly, for the page's sake.
//
// Test face: tap() stands for a finger on the view.
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_view.h"

#include <string>

class TMBUIWaitingView : public uikit::UIView {
    OBJC_CLASS(TMBUIWaitingView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TMBUIWaitingView>&);
    // TMBUIWaitingViewDelegate.
    static objc::Protocol* delegateProtocol();

    TMBUIWaitingView();

    // "initWithView:": covers the host's bounds.
    Ref<TMBUIWaitingView> initWithView(Ref<uikit::UIView> host);

    Ref<NSObject> waitingViewDelegate() const { return m_delegate.lock(); }
    void setWaitingViewDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    Ref<NSObject> JSFrameContext() const { return m_frame.lock(); }
    void setJSFrameContext(Ref<NSObject> frame) { m_frame = frame; }
    Ref<NSObject> appContext() const { return m_app.lock(); }
    void setAppContext(Ref<NSObject> app) { m_app = app; }
    foundation::Value const& waitingOptions() const { return m_options; }
    void setWaitingOptions(foundation::Value options);
    std::string const& detailsLabelText() const { return m_details->text(); }
    void setDetailsLabelText(std::string text);
    std::string const& UUID() const { return m_uuid; }
    void setUUID(std::string uuid) { m_uuid = std::move(uuid); }
    std::string const& callBackID() const { return m_callBackID; }
    void setCallBackID(std::string id) { m_callBackID = std::move(id); }

    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return m_showing; }
    // "autoLayout:": the view takes the frame and centres its box in it.
    void autoLayout(CGRect frame);
    void layoutSubviews() override;

    // Test face.
    void tap() { m_tap->tap(); }

private:
    void tapped();
    void wasHidden();

    Weak<NSObject> m_delegate;
    Weak<NSObject> m_frame;
    Weak<NSObject> m_app;
    foundation::Value m_options;
    std::string m_uuid;
    std::string m_callBackID;
    Ref<uikit::UIView> m_box;
    Ref<uikit::UILabel> m_details;
    Ref<uikit::UIActivityIndicatorView> m_indicator;
    Ref<uikit::UITapGestureRecognizer> m_tap;
    bool m_showing { false };
    bool m_hiding { false };
};
