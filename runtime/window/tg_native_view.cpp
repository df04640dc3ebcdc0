/*
 * A drawn view keeps two records of what a page draws: m_calls logs every drawing call with its
 * arguments as received, and m_items holds the items in effect, which drawRect(CGRect) hands to
 * the drawing module. An item with a draw id replaces the earlier item with that id in place.
 * Input items own a live TGNVInputControl in the content view, which is removed and re-added as
 * items are replaced, cleared, reset and restored. Listeners are kept per event name and fired
 * through the context's success callback, and options set the frame, background and opacity.
 */
#include "runtime/window/tg_native_view.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_image.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/window/tg_nv_input_control.h"

#include <algorithm>

using foundation::Value;

namespace {

constexpr double kDefaultAnimationMs = 300;

// A missing id is logged as a null Value.
Value drawIDValue(std::optional<std::string> const& id) { return id ? Value(*id) : Value(); }

// A script rectangle against the size; a rectangle that does not read is all of it.
CGRect rectIn(Value const& rect, CGSize size)
{
    auto read = TGPluginParamHelper::getValueFromJSRect(rect, size);
    return read ? *read : CGRect { { 0, 0 }, size };
}

}

OBJC_DEFINE_CLASS(TGNativeView)

void TGNativeView::defineMethods(objc::ClassBuilder<TGNativeView>& b)
{
    b.method("resetDraw", &TGNativeView::resetDraw);
    b.method("restore", &TGNativeView::restore);
    b.method("interceptTouchEvent:", &TGNativeView::interceptTouchEvent);
    b.property("contentView", &TGNativeView::contentView);
    b.property("context", &TGNativeView::context, &TGNativeView::setContext);
    b.method("addFeatureMask:", &TGNativeView::addFeatureMask);
}

TGNativeView::TGNativeView()
    : m_contentView(objc::make<uikit::UIView>())
{
    // Clipping keeps drawn items and controls outside the bounds from showing.
    setClipsToBounds(true);
    addSubview(m_contentView);
}

TGNativeView::~TGNativeView() = default;

void TGNativeView::addItem(Item item)
{
    // A replaced item keeps its place in draw order; items without an id are always appended.
    if (item.drawID) {
        auto same = std::find_if(m_items.begin(), m_items.end(), [&](Item const& kept) { return kept.drawID == item.drawID; });
        if (same != m_items.end()) {
            // The old control is removed unless the new item carries the same control.
            if (same->control && same->control != item.control)
                same->control->removeFromSuperview();
            *same = std::move(item);
            setNeedsDisplay();
            return;
        }
    }
    m_items.push_back(std::move(item));
    setNeedsDisplay();
}

void TGNativeView::drawRect(CGRect)
{
    // With no items nothing is drawn beyond the view's background.
    if (!m_items.empty())
        uikit::drawing_module::drawNativeView(*this);
}

void TGNativeView::drawRect(Value const& rect, Value const& fillColor, DrawID drawID)
{
    // The call is logged before it is processed, so the log holds the arguments as received.
    m_calls.push_back({ "drawRect:fillColor:DrawID:", Value::array({ rect, fillColor, drawIDValue(drawID) }) });
    addItem({ Item::Kind::rect, std::move(drawID), rect, fillColor });
}

void TGNativeView::drawText(std::string const& text, bool isRichText, Value const& rect, Value const& styles, DrawID drawID)
{
    m_calls.push_back({ "drawText:isRichText:inRect:textStyles:DrawID:",
        Value::array({ text, isRichText, rect, styles, drawIDValue(drawID) }) });
    addItem({ Item::Kind::text, std::move(drawID), rect, styles, text, isRichText });
}

void TGNativeView::drawImage(std::optional<std::string> const& path, Ref<uikit::UIImage> image, Value const& clipRect,
    Value const& rect, DrawID drawID)
{
    m_calls.push_back({ "drawImage:clipRect:inRect:DrawID:",
        Value::array({ path ? Value(*path) : Value(), clipRect, rect, drawIDValue(drawID) }), image });
    // A bitmap passed in wins; the path is loaded only when there is no image.
    if (!image && path)
        image = uikit::UIImage::imageWithContentsOfFile(*path);
    addItem({ Item::Kind::image, std::move(drawID), rect, clipRect, {}, false, std::move(image) });
}

Ref<TGNVInputControl> TGNativeView::newInputControl(Value const& rect, Value const& styles, DrawID controlID)
{
    m_calls.push_back({ "newInputControl:style:controlID:", Value::array({ rect, styles, drawIDValue(controlID) }) });
    auto control = objc::make<TGNVInputControl>();
    control->applyStyles(styles);
    // The frame is taken against the current bounds; layoutSubviews sets it again when the bounds
    // change.
    control->setFrame(rectIn(rect, bounds().size));
    m_contentView->addSubview(control);
    addItem({ Item::Kind::input, std::move(controlID), rect, styles, {}, false, nullptr, control });
    return control;
}

void TGNativeView::clearRect(Value const& rect, DrawID drawID)
{
    m_calls.push_back({ "clearRect:DrawID:", Value::array({ rect, drawIDValue(drawID) }) });
    // Without an id, a clear item is appended and drawn in list order; with an id, every item with
    // that id and its control are removed and nothing is appended.
    if (!drawID) {
        addItem({ Item::Kind::clear, std::nullopt, rect });
        return;
    }
    std::erase_if(m_items, [&](Item const& item) {
        if (item.drawID != drawID)
            return false;
        if (item.control)
            item.control->removeFromSuperview();
        return true;
    });
    setNeedsDisplay();
}

void TGNativeView::resetDraw()
{
    m_calls.push_back({ "resetDraw", Value::array({}) });
    for (auto const& item : m_items) {
        if (item.control)
            item.control->removeFromSuperview();
    }
    // The items are kept for restore; a second resetDraw replaces what was kept. Example: draw A,
    // reset, draw B, reset keeps [B] and A is gone.
    m_resetItems = std::move(m_items);
    // The moved-from vector is cleared so it is surely empty.
    m_items.clear();
    setNeedsDisplay();
}

void TGNativeView::restore()
{
    m_calls.push_back({ "restore", Value::array({}) });
    // With nothing kept, restore leaves the current items as they are.
    if (m_resetItems.empty())
        return;
    for (auto const& item : m_resetItems) {
        if (item.control)
            m_contentView->addSubview(item.control);
    }
    // The kept items replace whatever was drawn since the reset.
    m_items = std::move(m_resetItems);
    m_resetItems.clear();
    setNeedsDisplay();
}

std::size_t TGNativeView::itemCount() const { return m_items.size(); }

Ref<TGNVInputControl> TGNativeView::inputControl(std::string const& drawID) const
{
    for (auto const& item : m_items) {
        // The first item with the id answers; an item that is not an input gives null.
        if (item.drawID == drawID)
            return item.control;
    }
    return nullptr;
}

void TGNativeView::addEvent(std::string const& name, std::string const& callbackId, std::string const& webviewId)
{
    // Listeners pile up in the order added; the same callback added twice fires twice.
    for (auto& [event, listeners] : m_listeners) {
        if (event == name) {
            listeners.push_back({ callbackId, webviewId });
            return;
        }
    }
    m_listeners.push_back({ name, { { callbackId, webviewId } } });
}

void TGNativeView::setEvent(std::string const& name, std::string const& callbackId, std::string const& webviewId)
{
    // Drops every listener of the name, so exactly one is left.
    std::erase_if(m_listeners, [&](auto const& entry) { return entry.first == name; });
    addEvent(name, callbackId, webviewId);
}

void TGNativeView::fireEvent(std::string const& name, Dictionary const& json)
{
    auto ctx = context();
    // Without a context that answers the selector, nothing fires.
    if (!ctx || !ctx->respondsToSelector("toSucessCallback:inWebview:withJSON:keepCallback:"))
        return;
    // The listeners are copied, so a callback that changes m_listeners does not disturb the loop.
    std::vector<Listener> listeners;
    for (auto const& [event, kept] : m_listeners) {
        if (event == name)
            listeners = kept;
    }
    for (auto const& listener : listeners)
        objc::send(ctx, "toSucessCallback:inWebview:withJSON:keepCallback:", listener.callbackId, listener.webviewId,
            foundation::box(Value(json)), true);
}

bool TGNativeView::takesTouchAt(CGPoint point) const
{
    if (!m_intercept || isHidden())
        return false;
    // A dictionary m_touchRect narrows the area within the bounds; anything else means the whole
    // bounds.
    CGRect const area = m_touchRect.isDictionary() ? rectIn(m_touchRect, bounds().size) : bounds();
    return uikit::CGRectContainsPoint(area, point);
}

bool TGNativeView::tap(CGPoint point)
{
    if (!takesTouchAt(point))
        return false;
    // Example: a tap at (10, 20) fires "click" with {"clientX": 10, "clientY": 20} and answers
    // true.
    fireEvent("click", Dictionary { { "clientX", point.x }, { "clientY", point.y } });
    return true;
}

Ref<TGNativeImageSliderView> TGNativeView::imageSlider() const { return m_slider; }

Ref<uikit::UIView> TGNativeView::contentView() const { return m_contentView; }

void TGNativeView::makeImageSlider()
{
    // Made once, with the options of that moment; later calls do nothing.
    if (m_slider)
        return;
    m_slider = objc::make<TGNativeImageSliderView>()->initWithOptions(Value(options()));
    m_slider->setFrame(bounds());
    // Index 0 puts the slider under the content view and the drawing.
    insertSubviewAtIndex(m_slider, 0);
}

void TGNativeView::setOptions(Dictionary options)
{
    // The base stores the options first, so the reads below see them as stored.
    TMBNView::setOptions(std::move(options));
    Value const styles(this->options());
    if (auto color = runtime::colorWithCSS(TGPluginParamHelper::getStringValueInDict(styles, "backgroundColor").value_or("")))
        setBackgroundColor(color);
    if (styles["opacity"].isNumber())
        setAlpha(std::clamp(styles["opacity"].asDouble(), 0.0, 1.0));
    // Without a superview the frame stays until layoutInSize is called.
    if (auto parent = superview())
        layoutInSize(parent->bounds().size);
}

// The frame comes from the options against the parent size; unreadable options cover the whole
// parent.
void TGNativeView::layoutInSize(CGSize parent) { setFrame(rectIn(Value(options()), parent)); }

void TGNativeView::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    if (m_slider)
        m_slider->setFrame(bounds());
    for (auto const& item : m_items) {
        if (item.control)
            item.control->setFrame(rectIn(item.rect, bounds().size));
    }
}

void TGNativeView::updateFromHtml(Value const& options)
{
    if (!options.isDictionary())
        return;
    // A shallow merge: the given keys override, the others stay; a non-dictionary is ignored.
    Dictionary merged = this->options();
    for (auto const& [key, value] : options.asDictionary())
        merged.set(key, value);
    setOptions(std::move(merged));
}

void TGNativeView::animationWithOptins(Value const& options, std::function<void()> complete)
{
    // A negative duration becomes 0; the default 300 ms is passed as 0.3 s.
    double const ms = std::max(0.0, TGPluginParamHelper::getFloatValueInDict(options, "duration", kDefaultAnimationMs));
    Value const styles = options["styles"];
    auto parent = superview();
    // Without a superview the view's own size is the reference.
    CGSize const size = parent ? parent->bounds().size : bounds().size;
    Weak<TGNativeView> weak(this);
    uikit::UIView::animateWithDurationDelayOptions(ms / 1000, 0, uikit::UIViewAnimationOptionCurveEaseOut, [&] {
        if (!styles.isDictionary())
            return;
        Dictionary merged = this->options();
        for (auto const& [key, value] : styles.asDictionary())
            merged.set(key, value);
        // The base's setOptions is called, not this class's, so the background colour is not
        // applied; the frame and opacity are set here instead.
        TMBNView::setOptions(merged);
        setFrame(rectIn(Value(merged), size));
        if (styles["opacity"].isNumber())
            setAlpha(std::clamp(styles["opacity"].asDouble(), 0.0, 1.0));
    }, [weak, complete = std::move(complete)](bool) {
        // The completion runs only while the view is still alive.
        if (weak.lock() && complete)
            complete();
    });
}
