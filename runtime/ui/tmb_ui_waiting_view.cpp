/*
 * Builds a cover view holding a rounded box with an activity indicator above a wrapping details
 * label, and registers its selectors and properties so Objective-C code can call it. Options set
 * how the cover dims what it covers, set the colours, and decide whether a tap hides the view.
 * show and hide share m_showing and m_hiding, so a fade ends through wasHidden once, and a show
 * during the fade cancels it. layoutSubviews sizes the box from the label's wrapped height.
 */
#include "runtime/ui/tmb_ui_waiting_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/optional_send.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <algorithm>

namespace {

// The box's fixed width and its least height; the label wraps within this width less a padding on
// each side.
constexpr CGFloat kBoxSide = 120;
constexpr CGFloat kWaitingPadding = 10;
constexpr uikit::NSTimeInterval kWaitingFadeSeconds = 0.3;

}

OBJC_DEFINE_CLASS(TMBUIWaitingView)

void TMBUIWaitingView::defineMethods(objc::ClassBuilder<TMBUIWaitingView>& b)
{
    b.method("initWithView:", &TMBUIWaitingView::initWithView);
    b.property("waitingViewDelegate", &TMBUIWaitingView::waitingViewDelegate, &TMBUIWaitingView::setWaitingViewDelegate);
    b.property("detailsLabelText", &TMBUIWaitingView::detailsLabelText, &TMBUIWaitingView::setDetailsLabelText);
    b.property("UUID", &TMBUIWaitingView::UUID, &TMBUIWaitingView::setUUID);
    b.property("callBackID", &TMBUIWaitingView::callBackID, &TMBUIWaitingView::setCallBackID);
    b.method("show:", &TMBUIWaitingView::show);
    b.method("hide:", &TMBUIWaitingView::hide);
    b.method("autoLayout:", &TMBUIWaitingView::autoLayout);
    b.method("tapped", &TMBUIWaitingView::tapped);
}

objc::Protocol* TMBUIWaitingView::delegateProtocol()
{
    static objc::Protocol* const protocol = objc::Protocol::create("TMBUIWaitingViewDelegate", {
        { "hudWasHidden:", "v24@0:8@16", false, true },
    });
    return protocol;
}

TMBUIWaitingView::TMBUIWaitingView()
    : m_box(objc::make<uikit::UIView>())
    , m_details(objc::make<uikit::UILabel>())
    , m_indicator(objc::make<uikit::UIActivityIndicatorView>(uikit::UIActivityIndicatorViewStyleLarge))
    , m_tap(objc::make<uikit::UITapGestureRecognizer>())
{
    m_box->setBackgroundColor(uikit::UIColor::colorWithWhite(0, 0.8));
    m_box->layer()->setCornerRadius(10);
    m_details->setTextColor(uikit::UIColor::whiteColor());
    m_details->setTextAlignment(uikit::NSTextAlignmentCenter);
    m_details->setNumberOfLines(0);
    m_box->addSubview(m_indicator);
    m_box->addSubview(m_details);
    addSubview(m_box);
    setHidden(true);
    m_tap->addTarget(Ref<NSObject>(this), "tapped");
    addGestureRecognizer(m_tap);
    // Empty options apply the defaults, so a new view already dims what it covers.
    setWaitingOptions({});
}

Ref<TMBUIWaitingView> TMBUIWaitingView::initWithView(Ref<uikit::UIView> host)
{
    if (host)
        setFrame(host->bounds());
    return Ref<TMBUIWaitingView>(this);
}

// The new options replace the old ones as a whole. A colour key that is absent, or that
// colorWithCSS cannot read, leaves the current colour in place, even one set by earlier options.
void TMBUIWaitingView::setWaitingOptions(foundation::Value options)
{
    m_options = std::move(options);
    bool const modal = TGPluginParamHelper::getBoolValueInDict(m_options, "modal", true);
    setBackgroundColor(modal ? uikit::UIColor::colorWithWhite(0, 0.2) : uikit::UIColor::clearColor());
    if (auto box = runtime::colorWithCSS(m_options["background"].asString()))
        m_box->setBackgroundColor(box);
    if (auto text = runtime::colorWithCSS(m_options["color"].asString())) {
        m_details->setTextColor(text);
        m_indicator->setColor(text);
    }
    setNeedsLayout();
}

void TMBUIWaitingView::setDetailsLabelText(std::string text)
{
    m_details->setText(std::move(text));
    setNeedsLayout();
}

// The flag is ignored and the view appears at once. Clearing m_hiding and restoring the alpha undo
// a fade still running; its completion then finds m_hiding false and leaves the view up.
void TMBUIWaitingView::show(bool)
{
    m_showing = true;
    m_hiding = false;
    m_indicator->startAnimating();
    setAlpha(1);
    setHidden(false);
    layoutSubviews();
}

void TMBUIWaitingView::hide(bool animated)
{
    // Hiding a view that is not shown, or one already on its way out, does nothing, so the
    // delegate hears of each showing once.
    if (!m_showing || m_hiding)
        return;
    m_hiding = true;
    if (!animated) {
        wasHidden();
        return;
    }
    // The captured reference keeps the view alive until the fade's completion has run.
    Ref<TMBUIWaitingView> keep(this);
    uikit::UIView::animateWithDurationCompletion(kWaitingFadeSeconds, [keep] { keep->setAlpha(0); }, [keep](bool) { keep->wasHidden(); });
}

void TMBUIWaitingView::wasHidden()
{
    if (!m_hiding)
        return;
    m_hiding = false;
    m_showing = false;
    m_indicator->stopAnimating();
    setHidden(true);
    // The delegate is held weakly, so it is locked for the send.
    objc::sendIfResponds(m_delegate.lock().get(), "hudWasHidden:", Ref<NSObject>(this));
}

void TMBUIWaitingView::autoLayout(CGRect frame)
{
    setFrame(frame);
    layoutSubviews();
}

// Worked example: the label gets a width of 100. With text 60 high, the box is max(120, 60 + 20 +
// 60) = 140 high, the text starts at 140 - 10 - 60 = 70, and the indicator is centred in the top
// 70. With no text the box is 120 square and the indicator sits in its middle.
void TMBUIWaitingView::layoutSubviews()
{
    CGRect const area = bounds();
    CGFloat const textWidth = kBoxSide - 2 * kWaitingPadding;
    CGSize const text = m_details->sizeThatFits({ textWidth, 0 });
    CGFloat const side = std::max(kBoxSide, text.height + 2 * kWaitingPadding + kBoxSide / 2);
    m_box->setFrame({ { (area.size.width - kBoxSide) / 2, (area.size.height - side) / 2 }, { kBoxSide, side } });
    CGFloat const textTop = side - kWaitingPadding - text.height;
    m_details->setFrame({ { kWaitingPadding, textTop }, { textWidth, text.height } });
    // The indicator in the middle of the room above the text (of the whole box without text).
    CGFloat const room = text.height > 0 ? textTop : side;
    CGSize const wheel = m_indicator->bounds().size;
    m_indicator->setFrame({ { (kBoxSide - wheel.width) / 2, (room - wheel.height) / 2 }, wheel });
}

// A tap hides the view, with the fade, only when the options set padlock to true.
void TMBUIWaitingView::tapped()
{
    if (TGPluginParamHelper::getBoolValueInDict(m_options, "padlock", false))
        hide(true);
}
