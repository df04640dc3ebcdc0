/*
 * Implements bar button items and the appearance proxies that supply their fallback text
 * attributes. The runtime reaches both through the selectors registered in the defineMethods
 * functions; the appearance class method goes through a raw entry point that turns an NSArray of
 * classes into a vector. Proxies live in one process-wide table keyed by class name.
 * effectiveTitleTextAttributes searches that table only after the item's own per-state attributes,
 * and resetAppearances empties it. tap sends the stored action to the target if the target is
 * still alive.
 */
#include "platform/uikit/ui_bar_button_item.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/target_action.h"
#include "platform/uikit/ui_view_controller.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIBarButtonItem)
OBJC_DEFINE_CLASS(UIBarButtonItemAppearanceProxy)

namespace {

// Containing class name to its appearance; main thread only.
std::map<std::string, Ref<UIBarButtonItemAppearanceProxy>>& appearances()
{
    // A function-local static, built on the first call. Proxies stored here stay alive until
    // resetAppearances clears the table.
    static std::map<std::string, Ref<UIBarButtonItemAppearanceProxy>> table;
    return table;
}

// Looks up the exact state only. A state with no entry yields null and never falls back to the
// normal state.
Ref<foundation::NSDictionary> attributesFor(std::map<NSUInteger, Ref<foundation::NSDictionary>> const& table, NSUInteger state)
{
    auto it = table.find(state);
    return it == table.end() ? nullptr : it->second;
}

// Raw implementation of the class method. Receiver and selector are ignored, and array elements
// that are not classes are skipped. An argument that is not an array gives an empty list, which
// yields a fresh proxy that is not stored in the table.
NSObject* appearanceEntry(NSObject*, objc::Sel, NSObject* classes)
{
    std::vector<objc::Class*> list;
    if (auto array = objc::ref_cast<foundation::NSArray>(Ref<NSObject>(classes)))
        for (unsigned long i = 0; i < array->count(); ++i)
            if (auto* cls = dynamic_cast<objc::Class*>(array->objectAtIndex(i).get()))
                list.push_back(cls);
    return UIBarButtonItem::appearanceWhenContainedInInstancesOfClasses(list).leakRef();
}

}

void UIBarButtonItemAppearanceProxy::defineMethods(objc::ClassBuilder<UIBarButtonItemAppearanceProxy>& b)
{
    b.method("setTitleTextAttributes:forState:", &UIBarButtonItemAppearanceProxy::setTitleTextAttributesForState);
    b.method("titleTextAttributesForState:", &UIBarButtonItemAppearanceProxy::titleTextAttributesForState);
}

void UIBarButtonItemAppearanceProxy::setTitleTextAttributesForState(Ref<foundation::NSDictionary> attributes, NSUInteger state)
{
    m_attributes[state] = std::move(attributes);
}

Ref<foundation::NSDictionary> UIBarButtonItemAppearanceProxy::titleTextAttributesForState(NSUInteger state) const
{
    return attributesFor(m_attributes, state);
}

void UIBarButtonItem::defineMethods(objc::ClassBuilder<UIBarButtonItem>& b)
{
    b.method("initWithTitle:style:target:action:", &UIBarButtonItem::initWithTitle);
    b.method("initWithBarButtonSystemItem:target:action:", &UIBarButtonItem::initWithBarButtonSystemItem);
    b.property("title", &UIBarButtonItem::title, &UIBarButtonItem::setTitle);
    b.property("style", &UIBarButtonItem::style, &UIBarButtonItem::setStyle);
    b.property("width", &UIBarButtonItem::width, &UIBarButtonItem::setWidth);
    b.method("setTitleTextAttributes:forState:", &UIBarButtonItem::setTitleTextAttributesForState);
    b.method("titleTextAttributesForState:", &UIBarButtonItem::titleTextAttributesForState);
    // The type string is the Objective-C encoding for an object returned from a method taking
    // receiver, selector and one object argument.
    b.classMethod("appearanceWhenContainedInInstancesOfClasses:", "@@:@", reinterpret_cast<objc::IMP>(&appearanceEntry));
    b.method("barButtonPressed:", &UIBarButtonItem::barButtonPressed);
    b.method("target", &UIBarButtonItem::target);
    b.method("action", &UIBarButtonItem::action);
}

// Leaves m_systemItem at -1, so an item made from a title is never a space.
Ref<UIBarButtonItem> UIBarButtonItem::initWithTitle(std::string title, NSInteger style, Ref<NSObject> target, objc::Sel action)
{
    m_title = std::move(title);
    m_style = style;
    m_target = target;
    m_action = action;
    return Ref<UIBarButtonItem>(this);
}

// Leaves the title empty. Any system item other than flexible or fixed space still counts as a
// button for isSpace and tap.
Ref<UIBarButtonItem> UIBarButtonItem::initWithBarButtonSystemItem(NSInteger systemItem, Ref<NSObject> target, objc::Sel action)
{
    m_systemItem = systemItem;
    m_target = target;
    m_action = action;
    return Ref<UIBarButtonItem>(this);
}

bool UIBarButtonItem::isSpace() const
{
    return m_systemItem == UIBarButtonSystemItemFlexibleSpace || m_systemItem == UIBarButtonSystemItemFixedSpace;
}

void UIBarButtonItem::tap()
{
    // Locks the weak target first. If it has been freed, nothing is sent.
    auto target = m_target.lock();
    if (isSpace() || !target || m_action.isNull())
        return;
    // Holds an extra reference for the duration of sendAction, so the item stays alive even if the
    // action drops the last other reference to it.
    Ref<UIBarButtonItem> keep(this);
    sendAction(target, m_action, keep);
}

void UIBarButtonItem::setTitleTextAttributesForState(Ref<foundation::NSDictionary> attributes, NSUInteger state)
{
    m_attributes[state] = std::move(attributes);
}

Ref<foundation::NSDictionary> UIBarButtonItem::titleTextAttributesForState(NSUInteger state) const
{
    return attributesFor(m_attributes, state);
}

// Worked example: the item has no attributes of its own, and the container is a controller of
// class A (subclass of B) whose parent is of class C. The search tries A, then B and B's
// superclasses, then C's chain. The first proxy holding attributes for exactly this state wins; a
// proxy set only for other states is skipped.
Ref<foundation::NSDictionary> UIBarButtonItem::effectiveTitleTextAttributes(NSUInteger state, UIViewController const* container) const
{
    if (auto own = titleTextAttributesForState(state))
        return own;
    for (auto const* controller = container; controller; controller = controller->parentViewController().get())
        for (objc::Class const* cls = controller->isa(); cls; cls = cls->superclass())
            if (auto proxy = appearanceForContainingClass(cls))
                if (auto attributes = proxy->titleTextAttributesForState(state))
                    return attributes;
    return nullptr;
}

Ref<UIBarButtonItemAppearanceProxy> UIBarButtonItem::appearanceWhenContainedInInstancesOfClasses(std::vector<objc::Class*> const& classes)
{
    // An empty list or a null first class gives a throwaway proxy. Attributes set on it are never
    // found by effectiveTitleTextAttributes.
    if (classes.empty() || !classes.front())
        return objc::make<UIBarButtonItemAppearanceProxy>();
    // operator[] inserts a null entry for a new name, which is filled just below, so repeated
    // calls for the same class return the same proxy.
    auto& proxy = appearances()[classes.front()->name()];
    if (!proxy)
        proxy = objc::make<UIBarButtonItemAppearanceProxy>();
    return proxy;
}

Ref<UIBarButtonItemAppearanceProxy> UIBarButtonItem::appearanceForContainingClass(objc::Class const* containing)
{
    // Unlike appearanceWhenContainedInInstancesOfClasses, this only looks and never creates an
    // entry, so a lookup leaves the table unchanged.
    if (!containing)
        return nullptr;
    auto it = appearances().find(containing->name());
    return it == appearances().end() ? nullptr : it->second;
}

void UIBarButtonItem::resetAppearances() { appearances().clear(); }

}
