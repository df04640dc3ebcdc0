/*
 * A drawn view with a centred title label. setOptions fills in a default height, lets the drawn
 * view apply the options, then reads the title's text, colour and size from the stored options.
 * layoutSubviews stretches the label over the bar and keeps it above the drawing.
 */
#include "runtime/window/tg_native_navigationbar.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_font.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

using foundation::Value;

OBJC_DEFINE_CLASS(TGNativeNavigationbar)

void TGNativeNavigationbar::defineMethods(objc::ClassBuilder<TGNativeNavigationbar>&) { }

TGNativeNavigationbar::TGNativeNavigationbar()
    : m_title(objc::make<uikit::UILabel>())
{
    m_title->setTextAlignment(uikit::NSTextAlignmentCenter);
    addSubview(m_title);
}

void TGNativeNavigationbar::setOptions(Dictionary options)
{
    // An explicit height, even 0, is kept; only a missing one becomes 44.
    if (!options.contains("height"))
        options.set("height", kDefaultHeight);
    // The base stores and applies the options first, so the title reads them back as stored.
    TGNativeView::setOptions(std::move(options));
    Value const styles(this->options());
    m_title->setText(TGPluginParamHelper::getStringValueInDict(styles, "titleText").value_or(""));
    // An empty or unreadable colour leaves the label's current colour.
    if (auto colour = runtime::colorWithCSS(TGPluginParamHelper::getStringValueInDict(styles, "titleColor").value_or("")))
        m_title->setTextColor(colour);
    // A missing or unreadable size gives 17 points.
    m_title->setFont(uikit::UIFont::systemFontOfSize(TGPluginParamHelper::getFloatValueInDict(styles, "titleSize", 17)));
}

void TGNativeNavigationbar::layoutSubviews()
{
    TGNativeView::layoutSubviews();
    m_title->setFrame(bounds());
    // Raised on each layout so views the base adds after the label stay under the title.
    bringSubviewToFront(m_title);
}
