/*
 * Draws a title bar from a style dictionary by rebuilding every subview on each layout pass. Each
 * setter stores its value and calls changed(), which schedules layout and display, so changes show
 * on the next pass. The "buttons" styles are copied into m_buttons, where badges, red dots and
 * button styles are edited by index until setStyles replaces them. layoutSubviews draws background
 * and hairline, lays buttons out from each edge, then puts a search input or a title in the space
 * between.
 */
#include "runtime/window/tmb_title_n_view.h"

#include "platform/foundation/ascii_text.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_label.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/measurement.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <algorithm>

using foundation::Value;

namespace {

// Thickness of the separator drawn along the bottom edge.
constexpr CGFloat kHairline = 0.5;
constexpr CGFloat kEdgeMargin = 8;
constexpr CGFloat kButtonPadding = 8;
// A button is never narrower than this, however short its text.
constexpr CGFloat kButtonMinWidth = 44;
constexpr CGFloat kTitleGap = 8;
constexpr CGFloat kBadgeHeight = 16;
constexpr CGFloat kBadgePadding = 5;
constexpr CGFloat kBadgeTextSize = 11;
// How far a badge reaches back over its button's text.
constexpr CGFloat kBadgeOverlap = 6;
constexpr CGFloat kRedDotSide = 8;
constexpr CGFloat kSearchHeight = 32;
constexpr CGFloat kSearchPadding = 10;
constexpr CGFloat kSearchRadius = 10;
constexpr CGFloat kCaretWidth = 2;
constexpr CGFloat kCaretHeight = 20;
constexpr CGFloat kTextSize = 17;

// Defaults used when a style is missing or not a colour colorWithCSS can read.
constexpr char kBackground[] = "#F7F7F7";
constexpr char kTitleColour[] = "#000000";
constexpr char kPlaceholderColour[] = "#8E8E93";
constexpr char kSearchBackground[] = "rgba(118,118,128,0.12)";

std::string text(Value const& styles, std::string_view key, std::string fallback = {})
{
    // A string style, or the fallback when the key holds none.
    return TGPluginParamHelper::getStringValueInDict(styles, key).value_or(std::move(fallback));
}

bool is(Value const& styles, std::string_view key, std::string_view word)
{
    // Compares ignoring ASCII case, so "LEFT" matches "left"; a missing key compares an empty
    // string.
    return foundation::equalsIgnoringAsciiCase(text(styles, key), word);
}

Ref<uikit::UIColor> colour(Value const& styles, std::string_view key, std::string_view fallback)
{
    // A missing or unreadable style falls back to the default CSS colour.
    if (auto chosen = runtime::colorWithCSS(text(styles, key)))
        return chosen;
    return runtime::colorWithCSS(fallback);
}

// A length of the styles ("17px", 17), or the fallback when it is missing, unreadable or
// negative.
CGFloat length(Value const& styles, std::string_view key, CGFloat fallback)
{
    auto read = JT_Parse_GetMeasurement(styles[key], 0);
    return read && *read >= 0 ? *read : fallback;
}

Ref<uikit::UILabel> label(std::string text, Ref<uikit::UIFont> font, Ref<uikit::UIColor> colour)
{
    auto made = objc::make<uikit::UILabel>();
    made->setText(std::move(text));
    made->setFont(std::move(font));
    made->setTextColor(std::move(colour));
    made->setTextAlignment(uikit::NSTextAlignmentCenter);
    return made;
}

// The width sizeThatFits reports for an empty size, used as the text's natural width.
CGFloat textWidth(uikit::UILabel const& label) { return label.sizeThatFits({}).width; }

}

OBJC_DEFINE_CLASS(TMBTitleNView)

void TMBTitleNView::setStyles(Dictionary styles)
{
    // Rebuilds m_buttons from the new "buttons" array, so badges and dots set earlier are lost; a
    // non-dictionary entry becomes an empty dictionary to keep indices aligned with the array.
    m_styles = std::move(styles);
    m_buttons.clear();
    for (auto const& entry : m_styles["buttons"].asArray())
        m_buttons.push_back(entry.isDictionary() ? entry.asDictionary() : Dictionary {});
    changed();
}

void TMBTitleNView::setPageTitle(std::string title)
{
    m_pageTitle = std::move(title);
    changed();
}

void TMBTitleNView::setTopInset(CGFloat inset)
{
    // A negative inset counts as zero.
    m_topInset = std::max<CGFloat>(0, inset);
    changed();
}

TMBTitleNView::Dictionary* TMBTitleNView::buttonAt(Value const& options)
{
    // Needs a numeric "index" inside the list: with three buttons, 3 and -1 both give null. The
    // pointer stays valid only until m_buttons is rebuilt.
    if (!options["index"].isNumber())
        return nullptr;
    auto const index = options["index"].asInt();
    return index >= 0 && static_cast<std::uint64_t>(index) < m_buttons.size() ? &m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

void TMBTitleNView::setButtonBadge(Value const& options)
{
    // Only string text is set; an empty one is stored but draws no badge, since layout skips empty
    // badge text.
    if (auto button = buttonAt(options); button && options["text"].isString()) {
        button->set("badgeText", options["text"]);
        changed();
    }
}

void TMBTitleNView::removeButtonBadge(Value const& options)
{
    // Layout is requested only when a badge was actually removed.
    if (auto button = buttonAt(options); button && button->remove("badgeText"))
        changed();
}

void TMBTitleNView::showButtonRedDot(Value const& options)
{
    if (auto button = buttonAt(options)) {
        // A badge, when present, is drawn instead of the dot.
        button->set("redDot", true);
        changed();
    }
}

void TMBTitleNView::hideButtonRedDot(Value const& options)
{
    if (auto button = buttonAt(options)) {
        button->set("redDot", false);
        changed();
    }
}

void TMBTitleNView::setButtonStyle(Value const& options)
{
    auto button = buttonAt(options);
    if (!button)
        return;
    // Every key but "index" is copied onto the button, so later layouts read it as the button's
    // own style.
    for (auto const& [key, value] : options.asDictionary()) {
        if (key != "index")
            button->set(key, value);
    }
    changed();
}

void TMBTitleNView::setSearchText(std::string text)
{
    m_searchText = std::move(text);
    changed();
}

void TMBTitleNView::setSearchFocused(bool focused)
{
    m_searchFocused = focused;
    changed();
}

void TMBTitleNView::changed()
{
    // Layout is what rebuilds the subviews; display is requested as well.
    setNeedsLayout();
    setNeedsDisplay();
}

void TMBTitleNView::layoutSubviews()
{
    // Copies the subview list first, since removing a subview changes it.
    for (auto const& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    Value const styles(m_styles);
    setBackgroundColor(colour(styles, "backgroundColor", kBackground));
    CGSize const size = bounds().size;
    auto line = objc::make<uikit::UIView>(CGRect { { 0, size.height - kHairline }, { size.width, kHairline } });
    line->setBackgroundColor(uikit::UIColor::separatorColor());
    addSubview(line);

    CGFloat const top = m_topInset;
    // Left buttons come first, then right; each call returns the width used from its edge, margin
    // included.
    CGFloat const left = layoutButtons(true, top);
    CGFloat const right = layoutButtons(false, top);
    if (styles["searchInput"].isDictionary()) {
        // The search input fills the gap between the buttons, less a gap on each side: width 375,
        // no left buttons (8) and one 44 wide right button (52) give x 16 and width 299. The title
        // is then not drawn.
        layoutSearchInput({ { left + kTitleGap, top }, { std::max<CGFloat>(0, size.width - left - right - 2 * kTitleGap), kBarHeight } });
        return;
    }
    // The title text falls back to the page title and its size to 17.
    auto title = label(text(styles, "titleText", m_pageTitle), uikit::UIFont::systemFontOfSize(length(styles, "titleSize", kTextSize)),
        colour(styles, "titleColor", kTitleColour));
    // Centred on the bar, clear of the buttons on both sides; or from the left buttons.
    CGFloat const inset = std::max(left, right) + kTitleGap;
    // With the same buttons the inset is 60 and the title spans x 60 to 315, so it stays centred
    // on the bar whichever side has more buttons.
    CGRect area { { inset, top }, { std::max<CGFloat>(0, size.width - 2 * inset), kBarHeight } };
    // Left alignment uses the search input's span instead, starting just after the left buttons.
    if (is(styles, "titleAlign", "left")) {
        title->setTextAlignment(uikit::NSTextAlignmentLeft);
        area = { { left + kTitleGap, top }, { std::max<CGFloat>(0, size.width - left - right - 2 * kTitleGap), kBarHeight } };
    }
    title->setFrame(area);
    addSubview(title);
}

CGFloat TMBTitleNView::layoutButtons(bool left, CGFloat top)
{
    Value const styles(m_styles);
    CGFloat const width = bounds().size.width;
    // taken starts at the edge margin and grows by each span; buttons go inward from their edge in
    // array order, so the first right button is the rightmost.
    CGFloat taken = kEdgeMargin;
    for (auto const& style : m_buttons) {
        Value const button(style);
        // Only "float": "left" puts a button on the left; any other or missing value puts it on
        // the right.
        if (is(button, "float", "left") != left)
            continue;
        CGFloat const fontSize = length(button, "fontSize", kTextSize);
        auto font = is(button, "fontWeight", "bold") ? uikit::UIFont::boldSystemFontOfSize(fontSize) : uikit::UIFont::systemFontOfSize(fontSize);
        // A button's colour falls back to the bar's titleColor, then to black.
        auto shown = label(text(button, "text"), std::move(font), colour(button, "color", text(styles, "titleColor", kTitleColour)));
        CGFloat const textSpan = textWidth(*shown);
        // Text 30 wide gives a span of 46; text 20 wide would give 36, raised to 44. On the right
        // of a 375 wide bar the first such button sits at x 321.
        CGFloat const span = std::max(kButtonMinWidth, textSpan + 2 * kButtonPadding);
        CGFloat const x = left ? taken : width - taken - span;
        shown->setFrame({ { x, top }, { span, kBarHeight } });
        addSubview(shown);
        taken += span;

        // The badge or the dot hangs off the top right corner of the text.
        CGFloat const textRight = x + (span + textSpan) / 2;
        CGFloat const textTop = top + (kBarHeight - fontSize) / 2;
        if (auto const badgeText = text(button, "badgeText"); !badgeText.empty()) {
            auto badge = label(badgeText, uikit::UIFont::boldSystemFontOfSize(kBadgeTextSize), uikit::UIColor::whiteColor());
            // At least as wide as tall: text 4 wide gives 14, raised to 16, which with the
            // half-height corner radius draws a circle.
            CGFloat const badgeWidth = std::max(kBadgeHeight, textWidth(*badge) + 2 * kBadgePadding);
            badge->setBackgroundColor(uikit::UIColor::systemRedColor());
            badge->layer()->setCornerRadius(kBadgeHeight / 2);
            badge->setFrame({ { textRight - kBadgeOverlap, textTop - kBadgeHeight / 2 }, { badgeWidth, kBadgeHeight } });
            addSubview(badge);
        } else if (button["redDot"].asBool()) {
            auto dot = objc::make<uikit::UIView>(CGRect { { textRight, textTop - kRedDotSide / 2 }, { kRedDotSide, kRedDotSide } });
            dot->setBackgroundColor(uikit::UIColor::systemRedColor());
            dot->layer()->setCornerRadius(kRedDotSide / 2);
            addSubview(dot);
        }
    }
    // The margin at the start is included; none is added after the last button.
    return taken;
}

void TMBTitleNView::layoutSearchInput(CGRect area)
{
    Value const input = m_styles["searchInput"];
    // A field of fixed height 32, centred vertically in the area and as wide as it.
    auto field = objc::make<uikit::UIView>(CGRect { { area.origin.x, area.origin.y + (area.size.height - kSearchHeight) / 2 },
        { area.size.width, kSearchHeight } });
    field->setBackgroundColor(colour(input, "backgroundColor", kSearchBackground));
    field->layer()->setCornerRadius(length(input, "borderRadius", kSearchRadius));
    addSubview(field);

    // Typed text shows in the bar's titleColor; with none, the placeholder shows in its own
    // colour.
    bool const typed = !m_searchText.empty();
    auto shown = label(typed ? m_searchText : text(input, "placeholder"), uikit::UIFont::systemFontOfSize(kTextSize),
        typed ? colour(Value(m_styles), "titleColor", kTitleColour) : colour(input, "placeholderColor", kPlaceholderColour));
    bool const leftAligned = is(input, "align", "left");
    shown->setTextAlignment(leftAligned ? uikit::NSTextAlignmentLeft : uikit::NSTextAlignmentCenter);
    CGRect const inner { { kSearchPadding, 0 }, { std::max<CGFloat>(0, area.size.width - 2 * kSearchPadding), kSearchHeight } };
    shown->setFrame(inner);
    field->addSubview(shown);
    // The caret is drawn only while the input is focused.
    if (!m_searchFocused)
        return;
    // The caret follows the text typed, or stands where typing starts.
    CGFloat const span = typed ? std::min(textWidth(*shown), inner.size.width) : 0;
    CGFloat const start = leftAligned || !typed ? inner.origin.x : inner.origin.x + (inner.size.width - span) / 2;
    // Centred in the field: (32 - 20) / 2 = 6 from its top.
    auto caret = objc::make<uikit::UIView>(CGRect { { start + span, (kSearchHeight - kCaretHeight) / 2 }, { kCaretWidth, kCaretHeight } });
    caret->setBackgroundColor(uikit::UIColor::systemBlueColor());
    field->addSubview(caret);
}
