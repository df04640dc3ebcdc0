#pragma once

// The layer over the video that the player view shows in two forms: a text box in the middle
// while the user seeks by dragging, and, after playback ends, a replay button with the
// video's duration below it on a darkened background. Each part is made on first use and
// from then on only shown and hidden; its text is set only when it is made, so a later call
// with new text shows the old text (the player view follows with updateProgress for the box).
//
// The parts keep the places they were given when made: the box is centred at its first
// text's size plus a margin; the 45 x 45 button is centred, the duration label centred under
// it, overlapping it by 5 points.
//
// Threading: main thread only.

#include "platform/objc/protocol.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <string>

class H5VideoPlayOverlayView : public uikit::UIView {
    OBJC_CLASS(H5VideoPlayOverlayView, uikit::UIView)
public:
    static constexpr CGFloat kTextBoxCornerRadius = 4;
    static constexpr CGFloat kTextBoxMargin = 20;
    static constexpr CGFloat kTextBoxAlpha = 0.8;
    static constexpr CGFloat kRepeatBackgroundAlpha = 0.5;
    static constexpr CGFloat kPlayButtonSide = 45;
    static constexpr CGFloat kDurationOverlap = 5;
    static constexpr CGFloat kDurationFontSize = 12;
    static constexpr char kPlayImage[] = "play";
    static constexpr char kPlayFallbackImage[] = "player_play";

    static void defineMethods(objc::ClassBuilder<H5VideoPlayOverlayView>&);

    H5VideoPlayOverlayView() = default;

    Ref<H5VideoPlayOverlayView> initWithFrame(CGRect frame);

    // Asked for "onClickRepeatPlay" (protocol H5VideoPlayOverlayView); held weakly.
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = Weak<NSObject>(delegate); }

    void initProgressViewWithText(std::string const& text);
    void updateProgress(std::string const& text);
    void hideProgressView();
    void initRepeatViewWithText(std::string const& durationText);
    void hideRepeatView();
    void clickPlayButton();

    Ref<uikit::UILabel> infoLabel() const { return m_infoLabel; }
    Ref<uikit::UIButton> playButton() const { return m_playButton; }
    Ref<uikit::UILabel> playDuration() const { return m_playDuration; }
    // The text box's corner radius; the overlay's own layer keeps square corners.
    double cornerRadius() const { return m_textBoxCornerRadius; }
    void setCornerRadius(double radius) { m_textBoxCornerRadius = radius; }

    void layoutSubviews() override;

private:
    Weak<NSObject> m_delegate;
    Ref<uikit::UILabel> m_infoLabel;
    Ref<uikit::UIButton> m_playButton;
    Ref<uikit::UILabel> m_playDuration;
    double m_textBoxCornerRadius { 0 };
    CGSize m_infoLabelSize {};
};

// The delegate protocol "H5VideoPlayOverlayView" (optional "onClickRepeatPlay"), registered on
// first use.
objc::Protocol* H5VideoPlayOverlayViewProtocol();
// Makes and registers a protocol of that name with the same question, for the overlay's copies.
objc::Protocol* makeOverlayViewProtocol(std::string name);
