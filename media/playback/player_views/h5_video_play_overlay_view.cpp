/*
 * Implements the overlay's two forms, a centred text box used while seeking and a replay button
 * with the duration below it. Each form's subviews are created on their first init call and only
 * shown or hidden afterwards. Creation calls setNeedsLayout, so layoutSubviews places the parts
 * from the sizes recorded or measured then. A tap on the replay button reaches the weakly held
 * delegate through clickPlayButton. The delegate protocol is built and registered on first
 * request.
 */
#include "media/playback/player_views/h5_video_play_overlay_view.h"

#include "media/playback/player_views/h5_video_image.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"

using namespace uikit;

OBJC_DEFINE_CLASS(H5VideoPlayOverlayView)

void H5VideoPlayOverlayView::defineMethods(objc::ClassBuilder<H5VideoPlayOverlayView>& b)
{
    b.method("initWithFrame:", &H5VideoPlayOverlayView::initWithFrame);
    b.property("delegate", &H5VideoPlayOverlayView::delegate, &H5VideoPlayOverlayView::setDelegate);
    b.method("initProgressViewWithText:", &H5VideoPlayOverlayView::initProgressViewWithText);
    b.method("updateProgress:", &H5VideoPlayOverlayView::updateProgress);
    b.method("hideProgressView", &H5VideoPlayOverlayView::hideProgressView);
    b.method("initRepeatViewWithText:", &H5VideoPlayOverlayView::initRepeatViewWithText);
    b.method("hideRepeatView", &H5VideoPlayOverlayView::hideRepeatView);
    b.method("clickPlayButton", &H5VideoPlayOverlayView::clickPlayButton);
    b.property("infoLabel", &H5VideoPlayOverlayView::infoLabel);
    b.property("playButton", &H5VideoPlayOverlayView::playButton);
    b.property("playDuration", &H5VideoPlayOverlayView::playDuration);
    b.property("cornerRadius", &H5VideoPlayOverlayView::cornerRadius, &H5VideoPlayOverlayView::setCornerRadius);
}

Ref<H5VideoPlayOverlayView> H5VideoPlayOverlayView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    // Set after the base init and read only when the text box is made, so setCornerRadius affects
    // the box only if called before the first initProgressViewWithText.
    m_textBoxCornerRadius = kTextBoxCornerRadius;
    return Ref<H5VideoPlayOverlayView>(this);
}

void H5VideoPlayOverlayView::initProgressViewWithText(std::string const& text)
{
    // Only the first call creates the box; later calls skip this block and keep the first text.
    if (!m_infoLabel) {
        m_infoLabel = objc::make<UILabel>();
        m_infoLabel->setTextAlignment(NSTextAlignmentCenter);
        m_infoLabel->setTextColor(UIColor::whiteColor());
        m_infoLabel->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, kTextBoxAlpha));
        m_infoLabel->layer()->setCornerRadius(m_textBoxCornerRadius);
        m_infoLabel->setText(text);
        m_infoLabel->sizeToFit();
        CGSize const fitted = m_infoLabel->bounds().size;
        // The stored size is the fitted text plus the margin on each axis: fitted 100 x 17 becomes
        // 120 x 37.
        m_infoLabelSize = { fitted.width + kTextBoxMargin, fitted.height + kTextBoxMargin };
        addSubview(m_infoLabel);
        setNeedsLayout();
    }
    setHidden(false);
    m_infoLabel->setHidden(false);
    // Clears the darkened background that the replay form sets.
    setBackgroundColor(UIColor::clearColor());
}

void H5VideoPlayOverlayView::updateProgress(std::string const& text)
{
    // Before the box exists the text is dropped.
    if (m_infoLabel)
        m_infoLabel->setText(text);
}

void H5VideoPlayOverlayView::hideProgressView()
{
    // Hiding the overlay itself also hides any replay parts inside it.
    setHidden(true);
    if (m_infoLabel)
        m_infoLabel->setHidden(true);
}

void H5VideoPlayOverlayView::initRepeatViewWithText(std::string const& durationText)
{
    if (!m_playButton) {
        m_playButton = UIButton::buttonWithType(UIButtonTypeSystem);
        m_playButton->setTintColor(UIColor::whiteColor());
        m_playButton->setImage(media::h5VideoImage(kPlayImage, kPlayFallbackImage), UIControlStateNormal);
        // Touch-up inside the button calls clickPlayButton on this overlay.
        m_playButton->addTarget(Ref<NSObject>(this), "clickPlayButton", UIControlEventTouchUpInside);
        addSubview(m_playButton);
    }
    if (!m_playDuration) {
        m_playDuration = objc::make<UILabel>();
        m_playDuration->setTextAlignment(NSTextAlignmentCenter);
        m_playDuration->setTextColor(UIColor::whiteColor());
        m_playDuration->setBackgroundColor(UIColor::clearColor());
        m_playDuration->setFont(UIFont::systemFontOfSize(kDurationFontSize));
        // Set only when the label is made, like the progress text.
        m_playDuration->setText(durationText);
        m_playDuration->sizeToFit();
        addSubview(m_playDuration);
        setNeedsLayout();
    }
    setHidden(false);
    m_playButton->setHidden(false);
    m_playDuration->setHidden(false);
    // Half-transparent black behind the replay parts.
    setBackgroundColor(UIColor::colorWithRed(0, 0, 0, kRepeatBackgroundAlpha));
}

void H5VideoPlayOverlayView::hideRepeatView()
{
    setHidden(true);
    if (m_playButton)
        m_playButton->setHidden(true);
    if (m_playDuration)
        m_playDuration->setHidden(true);
}

void H5VideoPlayOverlayView::clickPlayButton()
{
    auto delegate = m_delegate.lock();
    // The method is optional, so it is sent only when the delegate implements it.
    if (delegate && delegate->respondsToSelector("onClickRepeatPlay"))
        objc::send(delegate, "onClickRepeatPlay");
}

void H5VideoPlayOverlayView::layoutSubviews()
{
    // Both forms are centred on the middle of the overlay's own bounds.
    CGPoint const middle { CGRectGetMidX(bounds()), CGRectGetMidY(bounds()) };
    if (m_infoLabel) {
        m_infoLabel->setBounds({ {}, m_infoLabelSize });
        m_infoLabel->setCenter(middle);
    }
    if (m_playButton) {
        m_playButton->setBounds({ {}, { kPlayButtonSide, kPlayButtonSide } });
        m_playButton->setCenter(middle);
    }
    // The button is placed above first because the duration's position is read from the button's
    // frame.
    if (m_playButton && m_playDuration) {
        // sizeThatFits with a zero size yields the label's natural size.
        CGSize const size = m_playDuration->sizeThatFits({});
        CGFloat const top = CGRectGetMaxY(m_playButton->frame()) - kDurationOverlap;
        m_playDuration->setBounds({ {}, size });
        // Overlay 200 x 100: button frame spans y 27.5 to 72.5, top becomes 67.5, and a label 14
        // high is centred at y 74.5.
        m_playDuration->setCenter({ m_playButton->center().x, top + size.height / 2 });
    }
}

objc::Protocol* makeOverlayViewProtocol(std::string name)
{
    // The protocol declares the single method onClickRepeatPlay, taking and returning nothing
    // ("v@:").
    auto* made = objc::Protocol::create(std::move(name), {
        { objc::Sel("onClickRepeatPlay"), "v@:", false, true },
    });
    objc::registerProtocol(made);
    return made;
}

objc::Protocol* H5VideoPlayOverlayViewProtocol()
{
    // The static makes and registers the protocol only once, on first request.
    static objc::Protocol* const protocol = makeOverlayViewProtocol("H5VideoPlayOverlayView");
    return protocol;
}
