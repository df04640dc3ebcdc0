// A frame's native title bar (tmb_title_n_view.h): made, restyled and taken away with the
// frame's styles, laid over the top of the frame with the page below it, and changed by the title
// bar's window actions and the person using its search input.

#include "runtime/window/tmb_core_app_frame.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/ui_application.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_frame_notifications.h"

#include <algorithm>

namespace {

constexpr char kTitleNViewKey[] = "titleNView";
constexpr char kSearchInputWindowKey[] = "NwindowId";

}

// The whole options dictionary replaces the old one. A "titleNView" dictionary shows or restyles
// the bar, null or false removes it, and a missing key or another value such as true leaves the
// bar as it is.
void TMBCoreAppFrame::setOptions(foundation::Value::Dictionary options)
{
    m_options = std::move(options);
    auto const* bar = m_options.find(kTitleNViewKey);
    if (bar && bar->isDictionary())
        showTitleNView(bar->asDictionary());
    else if (bar && (bar->isNull() || (bar->isBool() && !bar->asBool())))
        removeTitleNView();
}

void TMBCoreAppFrame::showTitleNView(foundation::Value::Dictionary const& styles)
{
    // The bar is made once and seeded with the current title and search text, so values set while
    // no bar existed show at once; it goes just above the web view. Later calls only restyle, and
    // each call lays the bar out again.
    if (!m_titleNView) {
        m_titleNView = objc::make<TMBTitleNView>();
        m_titleNView->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth);
        m_titleNView->setPageTitle(m_docTitle);
        m_titleNView->setSearchText(m_searchText);
        insertSubviewAboveSubview(m_titleNView, m_webEngine->webview());
    }
    m_titleNView->setStyles(styles);
    layoutTitleNView();
}

void TMBCoreAppFrame::removeTitleNView()
{
    if (!m_titleNView)
        return;
    m_titleNView->removeFromSuperview();
    m_titleNView = nullptr;
    // With no bar left, the web view takes the whole bounds again.
    m_webEngine->webview()->setFrame(bounds());
}

void TMBCoreAppFrame::layoutTitleNView()
{
    // Skipped without a bar or while m_preventLayout is set.
    if (!m_titleNView || m_preventLayout)
        return;
    m_titleNView->setTopInset(m_titleBarBelowStatusBar ? uikit::UIApplication::sharedApplication()->statusBarFrame().size.height : 0);
    CGSize const size = bounds().size;
    // The bar's height is capped by the frame's and the web view gets what is left below it: for
    // bounds 375 by 667 and a bar height of 88 the web view sits at y 88 with height 579, while a
    // bar height of 900 gives the bar 667 and the web view 0.
    CGFloat const height = std::min(m_titleNView->height(), size.height);
    m_titleNView->setFrame({ { 0, 0 }, { size.width, height } });
    m_webEngine->webview()->setFrame({ { 0, height }, { size.width, size.height - height } });
}

void TMBCoreAppFrame::layoutSubviews()
{
    // UIView's own layout runs first, then the bar and web view frames are set again on every
    // pass.
    uikit::UIView::layoutSubviews();
    layoutTitleNView();
}

// P[1][0] is the options object handed to the bar, as in [id, [{"index": 0, "text": "3"}]]. With
// no bar the change is dropped, not kept for a later bar, but the call is still recorded.
void TMBCoreAppFrame::changeTitleNViewButton(void (TMBTitleNView::*change)(foundation::Value const&), char const* name, foundation::Value P)
{
    if (m_titleNView)
        (*m_titleNView.*change)(P[1][0]);
    record(name, std::move(P));
}

void TMBCoreAppFrame::setTitleNViewButtonBadge(foundation::Value P)
{
    changeTitleNViewButton(&TMBTitleNView::setButtonBadge, "setTitleNViewButtonBadge", std::move(P));
}

void TMBCoreAppFrame::removeTitleNViewButtonBadge(foundation::Value P)
{
    changeTitleNViewButton(&TMBTitleNView::removeButtonBadge, "removeTitleNViewButtonBadge", std::move(P));
}

void TMBCoreAppFrame::showTitleNViewButtonRedDot(foundation::Value P)
{
    changeTitleNViewButton(&TMBTitleNView::showButtonRedDot, "showTitleNViewButtonRedDot", std::move(P));
}

void TMBCoreAppFrame::hideTitleNViewButtonRedDot(foundation::Value P)
{
    changeTitleNViewButton(&TMBTitleNView::hideButtonRedDot, "hideTitleNViewButtonRedDot", std::move(P));
}

void TMBCoreAppFrame::setTitleNViewButtonStyle(foundation::Value P)
{
    changeTitleNViewButton(&TMBTitleNView::setButtonStyle, "setTitleNViewButtonStyle", std::move(P));
}

void TMBCoreAppFrame::setTitleNViewSearchInputFocus(foundation::Value P)
{
    // Only a number is taken as focus, read as a bool; the focus is not stored on the frame, so it
    // is lost when no bar exists.
    if (m_titleNView && P[1][0].isNumber())
        m_titleNView->setSearchFocused(P[1][0].asBool());
    record("setTitleNViewSearchInputFocus", std::move(P));
}

void TMBCoreAppFrame::setTitleNViewSearchInputText(foundation::Value P)
{
    // Stored on the frame even without a bar, so showTitleNView seeds a later bar with it;
    // non-string input is ignored.
    if (P[1][0].isString()) {
        m_searchText = P[1][0].asString();
        if (m_titleNView)
            m_titleNView->setSearchText(m_searchText);
    }
    record("setTitleNViewSearchInputText", std::move(P));
}

void TMBCoreAppFrame::postSearchInput(char const* notification, foundation::Value::Dictionary entries)
{
    // Every search notification carries the frame's id, and the dictionary goes as the boxed
    // object rather than as user info.
    entries.set(kSearchInputWindowKey, m_frameID);
    foundation::NSNotificationCenter::defaultCenter().post(notification, foundation::box(foundation::Value(std::move(entries))));
}

void TMBCoreAppFrame::searchInputChanged(std::string text)
{
    // The person's typing is stored, mirrored into the bar, then posted with the new text.
    m_searchText = std::move(text);
    if (m_titleNView)
        m_titleNView->setSearchText(m_searchText);
    postSearchInput(TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey, { { "text", m_searchText } });
}

void TMBCoreAppFrame::searchInputConfirmed()
{
    // Confirm and click carry the text last stored on the frame.
    postSearchInput(TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey, { { "text", m_searchText } });
}

void TMBCoreAppFrame::searchInputClicked()
{
    postSearchInput(TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey, { { "text", m_searchText } });
}

void TMBCoreAppFrame::searchInputFocusChanged(bool focused)
{
    if (m_titleNView)
        m_titleNView->setSearchFocused(focused);
    // Focus is posted as the string "true" or "false".
    postSearchInput(TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey, { { "focus", focused ? "true" : "false" } });
}
