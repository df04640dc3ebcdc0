/*
 * Implements the base page component. It holds its ref, type, styles, attributes and listened
 * event types, builds its view lazily through the loadView and viewDidLoad messages, and keeps
 * links to its parent and children. Events reach the page only for listened types, and a mutex
 * guards that set. Any change to the layout node asks the weakly held page to lay out again.
 */
#include "runtime/page/wx_component.h"

#include "runtime/arguments/color_with_css.h"
#include "runtime/page/qn_kavo_instance.h"

#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

#include <algorithm>

using foundation::NSArray;
using foundation::NSDictionary;
using foundation::NSMutableDictionary;

OBJC_DEFINE_CLASS(WXComponent)

void WXComponent::defineMethods(objc::ClassBuilder<WXComponent>& b)
{
    b.method("initWithRef:type:styles:attributes:events:weexInstance:", &WXComponent::initWithRef);
    b.property("ref", &WXComponent::ref);
    b.property("type", &WXComponent::type);
    b.property("styles", &WXComponent::styles);
    b.property("attributes", &WXComponent::attributes);
    b.property("events", &WXComponent::events);
    b.property("weexInstance", &WXComponent::weexInstance);
    b.property("view", &WXComponent::view);
    b.property("isViewLoaded", &WXComponent::isViewLoaded);
    b.property("calculatedFrame", &WXComponent::calculatedFrame);
    b.method("loadView", &WXComponent::loadView);
    b.method("viewDidLoad", &WXComponent::viewDidLoad);
    b.method("viewDidUnload", &WXComponent::viewDidUnload);
    b.method("layoutDidFinish", &WXComponent::layoutDidFinish);
    b.method("updateAttributes:", &WXComponent::updateAttributes);
    b.method("updateStyles:", &WXComponent::updateStyles);
    b.method("addEvent:", &WXComponent::addEvent);
    b.method("removeEvent:", &WXComponent::removeEvent);
    b.method("fireEvent:params:", &WXComponent::fireEvent);
    b.method("insertSubview:atIndex:", &WXComponent::insertSubview);
    b.property("supercomponent", &WXComponent::supercomponent);
    b.method("qn_setDefaultWidthPixel:defaultHeightPixel:", &WXComponent::qn_setDefaultWidthPixel);
}

WXComponent::~WXComponent() = default;

Ref<WXComponent> WXComponent::initWithRef(std::string const& ref, std::string const& type, Ref<NSDictionary> styles,
    Ref<NSDictionary> attributes, Ref<NSArray> events, Ref<QNKavoInstance> weexInstance)
{
    m_ref = ref;
    m_type = type;
    // Null arguments become empty collections, so later merges, paints and the event loop never
    // touch a null object.
    m_styles = styles ? styles : NSDictionary::create();
    m_attributes = attributes ? attributes : NSDictionary::create();
    m_events = events ? events : NSArray::create();
    m_instance = weexInstance;
    // Each initial event's description becomes a listened type.
    for (auto const& event : m_events->items())
        listen(event->description(), true);
    m_layout.applyStyles(foundation::unbox(m_styles).asDictionary());
    // The handler captures the weak instance, so a layout change after the page is gone does
    // nothing and keeps nothing alive.
    m_layout.setChangeHandler([instance = m_instance] {
        if (auto page = instance.lock())
            page->setNeedsLayout();
    });
    return this;
}

void WXComponent::insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger index)
{
    auto own = view();
    // Calling view() loads either view that is not loaded yet. If either view comes back null,
    // nothing is inserted.
    auto child = subcomponent ? subcomponent->view() : nullptr;
    if (own && child)
        own->insertSubviewAtIndex(child, index);
}

void WXComponent::qn_setDefaultWidthPixel(double width, double height)
{
    m_layout.setDefaultSize(static_cast<float>(width), static_cast<float>(height));
}

void WXComponent::addSubcomponent(Ref<WXComponent> subcomponent, std::size_t index)
{
    subcomponent->m_supercomponent = this;
    // The index is clamped to the child count, so a large index appends. For example, index 9 with
    // 2 children inserts at position 2.
    m_subcomponents.insert(m_subcomponents.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subcomponents.size())),
        std::move(subcomponent));
}

void WXComponent::removeFromSupercomponent()
{
    // Clearing the parent link first makes a second call do nothing. The parent drops every child
    // entry that points at this component.
    if (auto parent = std::exchange(m_supercomponent, {}).lock())
        std::erase_if(parent->m_subcomponents, [this](Ref<WXComponent> const& child) { return child.get() == this; });
}

Ref<QNKavoInstance> WXComponent::weexInstance() const
{
    return m_instance.lock();
}

Ref<uikit::UIView> WXComponent::view()
{
    // The flag is set before loadView runs. A view() call made inside loadView or viewDidLoad
    // therefore returns the current m_view instead of loading again, and a null view is never
    // retried.
    if (!m_viewLoaded) {
        m_viewLoaded = true;
        m_view = objc::send<Ref<uikit::UIView>>(this, "loadView");
        // An all-zero frame counts as not yet computed, so the view keeps whatever frame loadView
        // gave it.
        if (m_view && m_calculatedFrame != CGRect {})
            m_view->setFrame(m_calculatedFrame);
        objc::send(this, "viewDidLoad");
    }
    return m_view;
}

namespace {

constexpr char kBackgroundColorStyle[] = "backgroundColor";

void paint(uikit::UIView& view, NSDictionary const& styles)
{
    // Only a string value paints. A missing or non-string backgroundColor leaves the view's color
    // unchanged.
    auto const color = foundation::unbox(styles.objectForKey(kBackgroundColorStyle));
    if (color.isString())
        view.setBackgroundColor(runtime::colorWithCSS(color.asString()));
}

}

Ref<uikit::UIView> WXComponent::loadView()
{
    auto view = objc::make<uikit::UIView>();
    paint(*view, *m_styles);
    return view;
}

void WXComponent::updateStyles(Ref<NSDictionary> changes)
{
    // Only a change that includes backgroundColor repaints, and only once the view exists. The
    // change itself is painted, not the stored styles.
    if (m_view && changes && changes->objectForKey(kBackgroundColorStyle))
        paint(*m_view, *changes);
}

void WXComponent::fireEvent(std::string const& type, Ref<NSDictionary> params)
{
    if (!isListeningTo(type))
        return;
    auto instance = m_instance.lock();
    if (!instance)
        return;
    // Null params are sent as an empty dictionary.
    instance->deliverComponentEvent(m_ref, type, params ? foundation::unbox(params) : foundation::Value::Dictionary {});
}

bool WXComponent::isListeningTo(std::string const& type) const
{
    std::lock_guard lock(m_listenedMutex);
    return m_listened.contains(type);
}

void WXComponent::listen(std::string const& type, bool on)
{
    std::lock_guard lock(m_listenedMutex);
    if (on)
        m_listened.insert(type);
    else
        m_listened.erase(type);
}

namespace {

Ref<NSDictionary> merged(NSDictionary const& base, NSDictionary const& changes)
{
    // Starts from a copy of base, and a key found in both takes the change's value. For example,
    // {a:1,b:2} merged with {b:3} gives {a:1,b:3}.
    auto result = NSMutableDictionary::create(base.entries());
    for (auto const& [key, value] : changes.entries())
        result->setObject(value.get(), key);
    return result;
}

}

void WXComponent::mergeAttributes(NSDictionary const& changes)
{
    m_attributes = merged(*m_attributes, changes);
}

void WXComponent::mergeStyles(NSDictionary const& changes)
{
    m_styles = merged(*m_styles, changes);
}

void WXComponent::setCalculatedFrame(CGRect frame)
{
    m_calculatedFrame = frame;
    // Without a loaded view, only the frame is stored, and view() applies it when the view loads.
    if (m_view)
        m_view->setFrame(frame);
}

void WXComponent::leavePage()
{
    {
        std::lock_guard lock(m_listenedMutex);
        // Listened types are cleared even when no view was loaded, so no further event from this
        // component reaches the page.
        m_listened.clear();
    }
    if (!m_viewLoaded)
        return;
    // The view leaves its superview and the flag resets, so a later view() call loads a fresh
    // view. viewDidUnload runs only when a view had been loaded.
    if (auto view = std::exchange(m_view, nullptr))
        view->removeFromSuperview();
    m_viewLoaded = false;
    objc::send(this, "viewDidUnload");
}
