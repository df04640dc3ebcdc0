/*
 * Builds the runtime's edge-aligned alert as a view controller registered with the Objective-C
 * runtime. initWithTitle stores the texts, buttons and alignment, and loadView turns them into a
 * dimmed full-screen cover holding a rounded panel of stacked lines. Buttons are plain labels, so
 * a press reaches the weakly held delegate only through tapButtonAtIndex.
 */
#include "runtime/ui/h5_core_alert_view_controller.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"

namespace {

constexpr CGFloat kPanelMargin = 16;
constexpr CGFloat kLineHeight = 44;

Ref<uikit::UILabel> line(std::string const& text, CGRect frame, bool bold)
{
    auto label = objc::make<uikit::UILabel>(frame);
    label->setText(text);
    label->setTextAlignment(uikit::NSTextAlignmentCenter);
    if (bold)
        label->setFont(uikit::UIFont::boldSystemFontOfSize(17));
    return label;
}

}

OBJC_DEFINE_CLASS(H5CoreAlertViewController)

void H5CoreAlertViewController::defineMethods(objc::ClassBuilder<H5CoreAlertViewController>& b)
{
    b.property("delegate", &H5CoreAlertViewController::delegate, &H5CoreAlertViewController::setDelegate);
    b.method("verticalAlign", &H5CoreAlertViewController::verticalAlign);
}

objc::Protocol* H5CoreAlertViewController::delegateProtocol()
{
    // Built on the first call and reused, so every caller gets the same protocol object.
    static objc::Protocol* const protocol = objc::Protocol::create("H5CoreAlertViewControllerDelegate", {
        { "alertViewController:clickedButtonAtIndex:", "v32@0:8@16q24", true, true },
    });
    return protocol;
}

Ref<H5CoreAlertViewController> H5CoreAlertViewController::initWithTitle(std::string title, std::string content,
    std::vector<std::string> buttons, uikit::NSInteger verticalAlign)
{
    setTitle(std::move(title));
    m_content = std::move(content);
    m_buttons = std::move(buttons);
    m_verticalAlign = verticalAlign;
    return Ref<H5CoreAlertViewController>(this);
}

void H5CoreAlertViewController::loadView()
{
    CGRect const screen = uikit::UIScreen::mainScreen()->bounds();
    auto cover = objc::make<uikit::UIView>(screen);
    cover->setBackgroundColor(uikit::UIColor::colorWithWhite(0, 0.4));
    CGFloat const width = screen.size.width - 2 * kPanelMargin;
    // Title and content take one 44-point line each, and the button row adds a third line only
    // when there are buttons: 88 points with none, 132 with any.
    CGFloat const height = kLineHeight * static_cast<CGFloat>(2 + (m_buttons.empty() ? 0 : 1));
    // Bottom alignment puts the panel 16 points above the bottom edge. Any other value, Top
    // included, puts it 36 points from the top (the 16-point margin plus 20).
    CGFloat const top = m_verticalAlign == H5CoreAlertVerticalAlignBottom ? screen.size.height - kPanelMargin - height : kPanelMargin + 20;
    auto panel = objc::make<uikit::UIView>(CGRect { { kPanelMargin, top }, { width, height } });
    panel->setBackgroundColor(uikit::UIColor::systemBackgroundColor());
    panel->layer()->setCornerRadius(12);
    panel->addSubview(line(title(), { { 0, 0 }, { width, kLineHeight } }, true));
    panel->addSubview(line(m_content, { { 0, kLineHeight }, { width, kLineHeight } }, false));
    // Buttons share the panel width equally: on a 375-point screen the panel is 343 wide, so three
    // buttons are about 114.3 points each. The empty check avoids dividing by zero.
    CGFloat const buttonWidth = m_buttons.empty() ? 0 : width / static_cast<CGFloat>(m_buttons.size());
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        panel->addSubview(line(m_buttons[i], { { buttonWidth * static_cast<CGFloat>(i), 2 * kLineHeight }, { buttonWidth, kLineHeight } }, false));
    cover->addSubview(panel);
    setView(cover);
}

bool H5CoreAlertViewController::tapButtonAtIndex(std::size_t index)
{
    if (index >= m_buttons.size() || !presentingViewController())
        return false;
    // Holds the controller for the length of the call, so it outlives a delegate that dismisses
    // and drops it while being told.
    Ref<H5CoreAlertViewController> keep(this);
    objc::sendIfResponds(m_delegate.lock().get(), "alertViewController:clickedButtonAtIndex:", Ref<NSObject>(this),
        static_cast<uikit::NSInteger>(index));
    return true;
}
