/*
 * Runs one page's native side. It makes modules on first use and components from element trees,
 * using class names from the registry, and keeps them by ref. It calls their exports, lays them
 * out, and sends events and callback answers to the page. Components sit in m_components by ref
 * and in m_roots or their parent's subcomponents; place and forget keep both in step.
 * setNeedsLayout folds layout requests into one posted pass. Everything bound for the page is
 * queued in a shared Deliveries object and flushed on a later main-loop turn, so sends made from
 * any thread reach the channel in order on the main thread.
 */
#include "runtime/page/qn_kavo_instance.h"

#include "runtime/page/export_call.h"
#include "runtime/page/page_framework_error.h"
#include "runtime/page/wx_root_view.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

#include <algorithm>
#include <atomic>

using foundation::ErrorOr;
using foundation::NSArray;
using foundation::NSDictionary;
using foundation::NSString;
using foundation::Value;
using runtime::pageFrameworkError;

OBJC_DEFINE_CLASS(QNKavoInstance)

void QNKavoInstance::defineMethods(objc::ClassBuilder<QNKavoInstance>& b)
{
    b.property("instanceId", &QNKavoInstance::instanceId);
    b.property("rootView", &QNKavoInstance::rootView);
    b.method("fireGlobalEvent:params:", &QNKavoInstance::fireGlobalEvent);
    b.method("destroyInstance", &QNKavoInstance::destroyInstance);
}

namespace {

Ref<NSDictionary> dictionaryOf(Value const& value)
{
    return value.isDictionary() ? ref_cast<NSDictionary>(foundation::box(value)) : NSDictionary::create();
}

foundation::Error destroyedError()
{
    return pageFrameworkError(runtime::kPageInstanceDestroyed, "the page instance was destroyed");
}

}

Ref<QNKavoInstance> QNKavoInstance::create(std::string instanceId, runtime::PageFrameworkRegistry registry,
    std::shared_ptr<runtime::PageFrameworkChannel> channel)
{
    auto instance = objc::make<QNKavoInstance>(std::move(instanceId), std::move(registry), std::move(channel));
    // The root view is made after construction because it takes the instance itself.
    instance->m_rootView = WXRootView::create(instance);
    return instance;
}

QNKavoInstance::QNKavoInstance(std::string instanceId, runtime::PageFrameworkRegistry registry,
    std::shared_ptr<runtime::PageFrameworkChannel> channel)
    : m_instanceId(std::move(instanceId))
    , m_registry(std::move(registry))
    , m_channel(std::move(channel))
{
}

QNKavoInstance::~QNKavoInstance()
{
    // destroyInstance returns early once it has run, so an explicit destroy followed by
    // destruction tears down once.
    destroyInstance();
}

void QNKavoInstance::destroyInstance()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Dropping the channel is what stops queued deliveries, since each flush checks it before
    // every send.
    m_channel = nullptr;
    m_rootView->removeFromSuperview();
    m_roots.clear();
    // The map is moved out before leavePage runs, so hooks find no components instead of a map
    // being iterated.
    auto components = std::exchange(m_components, {});
    for (auto const& [ref, component] : components)
        component->leavePage();
    m_modules.clear();
}

// Modules.

ErrorOr<Ref<NSObject>> QNKavoInstance::moduleNamed(std::string const& name)
{
    if (m_destroyed)
        return destroyedError();
    // Each module is made once per instance and reused; a name whose module failed to be made is
    // tried again on the next call.
    if (auto found = m_modules.find(name); found != m_modules.end())
        return found->second;
    auto className = m_registry.moduleClassName(name);
    if (!className)
        return pageFrameworkError(runtime::kPageUnknownModule, "no module is named " + name);
    objc::Class* cls = objc::classNamed(*className);
    if (!cls)
        return pageFrameworkError(runtime::kPageCreationFailed, "module class " + *className + " is not registered");
    try {
        auto module = cls->newInstance();
        if (!module)
            return pageFrameworkError(runtime::kPageCreationFailed, "module class " + *className + " made no object");
        // setWeexInstance: is sent only to modules that respond to it.
        if (module->respondsToSelector("setWeexInstance:"))
            objc::send(module, "setWeexInstance:", Ref<QNKavoInstance>(this));
        m_modules.emplace(name, module);
        return module;
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(runtime::kPageCreationFailed, *className + " raised " + exception.name() + ": " + exception.reason());
    }
}

ErrorOr<Value> QNKavoInstance::callModuleMethod(std::string const& moduleName, std::string const& method,
    Value::Array const& arguments)
{
    auto module = moduleNamed(moduleName);
    if (!module)
        return module.error();
    return callExport(module->get(), method, arguments);
}

// Components.

ErrorOr<Ref<WXComponent>> QNKavoInstance::createComponent(runtime::PageElement const& element, std::string const& parentRef,
    std::int64_t index)
{
    if (m_destroyed)
        return destroyedError();
    Ref<WXComponent> parent;
    if (!parentRef.empty()) {
        auto found = component(parentRef);
        if (!found)
            return found.error();
        parent = *found;
    }
    // Every ref in the tree is checked against existing refs and against the others in the tree,
    // and every type against the registry, before anything is made. Those failures therefore leave
    // the page unchanged.
    std::set<std::string> refs;
    if (auto checked = checkTree(element, refs); !checked)
        return checked.error();
    auto const siblings = parent ? parent->subcomponents().size() : m_roots.size();
    // A negative index, or one past the end, places the element last: with 3 siblings, index 7 or
    // -1 both give 3.
    auto const position = index < 0 ? siblings : std::min(static_cast<std::size_t>(index), siblings);
    auto placed = place(element, parent, position);
    if (placed)
        setNeedsLayout();
    return placed;
}

ErrorOr<void> QNKavoInstance::checkTree(runtime::PageElement const& element, std::set<std::string>& refs) const
{
    if (m_components.contains(element.ref) || !refs.insert(element.ref).second)
        return pageFrameworkError(runtime::kPageDuplicateRef, "an element already has the ref " + element.ref);
    if (!m_registry.componentClassName(element.type))
        return pageFrameworkError(runtime::kPageUnknownElementType, "no component serves elements of type " + element.type);
    for (auto const& child : element.children) {
        if (auto checked = checkTree(child, refs); !checked)
            return checked;
    }
    return {};
}

// Creates the element, places it, then its children; on a failure what it made is removed again.
ErrorOr<Ref<WXComponent>> QNKavoInstance::place(runtime::PageElement const& element, Ref<WXComponent> const& parent, std::size_t index)
{
    auto made = makeComponent(element);
    if (!made)
        return made;
    Ref<WXComponent> component = *made;
    // The component is registered by ref before its hooks run, so addEvent: and its children's
    // placement can find it.
    m_components.emplace(element.ref, component);
    if (parent)
        parent->addSubcomponent(component, index);
    else
        m_roots.insert(m_roots.begin() + static_cast<std::ptrdiff_t>(index), component);
    // A component's frame is known before its view loads and again with the size it asked for as
    // it loaded, so a parent sees its own size when its children are inserted. The layout pass
    // still reports it.
    auto const parentSize = parent ? parent->calculatedFrame().size : m_rootView->bounds().size;
    auto settle = [&] { component->setCalculatedFrame(component->flexCssNode().frameIn(parentSize)); };
    settle();
    // If addEvent: or the view insertion raises, the component is taken out again before the error
    // is reported. forget's own result is discarded so that the creation error is the one
    // answered.
    try {
        for (auto const& event : element.events)
            objc::send(component, "addEvent:", event);
        if (parent) {
            objc::send(parent, "insertSubview:atIndex:", component, static_cast<foundation::NSInteger>(index));
        } else if (auto view = component->view()) {
            // The root view holds only root components whose views are in it, so the view index
            // counts those among the roots before this one. With roots A (view in the root view)
            // and B (no view) and index 2, the view goes at 1.
            std::size_t at = 0;
            for (std::size_t i = 0; i < index; ++i)
                at += m_roots[i]->m_view && m_roots[i]->m_view->superview() == m_rootView;
            m_rootView->insertSubviewAtIndex(view, static_cast<foundation::NSInteger>(at));
        }
    } catch (objc::Exception const& exception) {
        (void)forget(*component);
        return pageFrameworkError(runtime::kPageCreationFailed, element.type + " raised " + exception.name() + ": " + exception.reason());
    }
    settle();
    // Children are placed in order at their own index, so each one appends. A failing child makes
    // forget remove this component together with the children already placed.
    for (std::size_t i = 0; i < element.children.size(); ++i) {
        if (auto child = place(element.children[i], component, i); !child) {
            (void)forget(*component);
            return child;
        }
    }
    return component;
}

// Takes the component and its children out of the page, all of them even when a hook raises;
// answers the first raise.
ErrorOr<void> QNKavoInstance::forget(WXComponent& component)
{
    ErrorOr<void> outcome;
    // The child list is copied because forget removes each child from its parent during the loop.
    for (auto const& child : std::vector<Ref<WXComponent>>(component.subcomponents())) {
        if (auto forgotten = forget(*child); !forgotten && outcome)
            outcome = forgotten;
    }
    // kept holds a reference so the component stays alive while it is removed from the map, its
    // parent and the roots.
    Ref<WXComponent> kept(&component);
    m_components.erase(component.ref());
    component.removeFromSupercomponent();
    std::erase(m_roots, kept);
    try {
        component.leavePage();
    } catch (objc::Exception const& exception) {
        // Only the first raise in the subtree is kept; later ones are dropped.
        if (outcome)
            outcome = pageFrameworkError(runtime::kPageMethodRaised, component.type() + " raised " + exception.name() + ": " + exception.reason());
    }
    return outcome;
}

ErrorOr<Ref<WXComponent>> QNKavoInstance::makeComponent(runtime::PageElement const& element)
{
    auto className = m_registry.componentClassName(element.type);
    if (!className)
        return pageFrameworkError(runtime::kPageUnknownElementType, "no component serves elements of type " + element.type);
    objc::Class* cls = objc::classNamed(*className);
    // Classes that are not registered WXComponent subclasses are refused before anything is
    // allocated.
    if (!cls || !cls->isSubclassOfClass(WXComponent::staticClass()))
        return pageFrameworkError(runtime::kPageCreationFailed, *className + " is not a registered component class");
    std::vector<Ref<NSObject>> events;
    for (auto const& event : element.events)
        events.push_back(NSString::create(event));
    try {
        auto allocated = cls->alloc();
        auto initialized = objc::send<Ref<NSObject>>(allocated, "initWithRef:type:styles:attributes:events:weexInstance:",
            element.ref, element.type, dictionaryOf(element.styles), dictionaryOf(element.attributes),
            NSArray::create(std::move(events)), Ref<QNKavoInstance>(this));
        // An initializer may answer nil or another kind of object; only a WXComponent counts as
        // made.
        if (auto component = ref_cast<WXComponent>(initialized))
            return component;
        return pageFrameworkError(runtime::kPageCreationFailed, *className + " made no component");
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(runtime::kPageCreationFailed, *className + " raised " + exception.name() + ": " + exception.reason());
    }
}

Ref<WXComponent> QNKavoInstance::componentForRef(std::string const& ref) const
{
    auto found = m_components.find(ref);
    return found == m_components.end() ? nullptr : found->second;
}

ErrorOr<Ref<WXComponent>> QNKavoInstance::component(std::string const& ref) const
{
    if (m_destroyed)
        return destroyedError();
    if (auto found = componentForRef(ref))
        return found;
    return pageFrameworkError(runtime::kPageUnknownComponent, "no element has the ref " + ref);
}

ErrorOr<Value> QNKavoInstance::callComponentMethod(std::string const& ref, std::string const& method, Value::Array const& arguments)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    return callExport(target->get(), method, arguments);
}

namespace {

// Runs a component hook, turning what it raised into an error.
ErrorOr<void> runHook(WXComponent const& component, std::function<void()> const& hook)
{
    try {
        hook();
        return {};
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(runtime::kPageMethodRaised, component.type() + " raised " + exception.name() + ": " + exception.reason());
    }
}

}

ErrorOr<void> QNKavoInstance::updateAttributes(std::string const& ref, Value const& changes)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    // Changes that are not a dictionary become an empty one. The stored attributes are merged
    // before the updateAttributes: hook runs, so the hook reads the new values.
    auto dictionary = dictionaryOf(changes);
    (*target)->mergeAttributes(*dictionary);
    return runHook(**target, [&] { objc::send(*target, "updateAttributes:", dictionary); });
}

ErrorOr<void> QNKavoInstance::updateStyles(std::string const& ref, Value const& changes)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    auto dictionary = dictionaryOf(changes);
    (*target)->mergeStyles(*dictionary);
    // Only the dictionary form reaches the layout node, which reads just the left, top, width and
    // height entries.
    if (changes.isDictionary())
        (*target)->flexCssNode().applyStyles(changes.asDictionary());
    return runHook(**target, [&] { objc::send(*target, "updateStyles:", dictionary); });
}

ErrorOr<void> QNKavoInstance::addEvent(std::string const& ref, std::string const& type)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    (*target)->listen(type, true);
    return runHook(**target, [&] { objc::send(*target, "addEvent:", type); });
}

ErrorOr<void> QNKavoInstance::removeEvent(std::string const& ref, std::string const& type)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    (*target)->listen(type, false);
    return runHook(**target, [&] { objc::send(*target, "removeEvent:", type); });
}

ErrorOr<void> QNKavoInstance::layoutElement(std::string const& ref, CGRect frame)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    auto& node = (*target)->flexCssNode();
    // Fixing all four sides as points makes later passes resolve to this frame instead of
    // percentages or defaults. Setting m_laidOut means the next pass sends layoutDidFinish again
    // only if the frame changes.
    node.setStyleLeft(static_cast<float>(frame.origin.x));
    node.setStyleTop(static_cast<float>(frame.origin.y));
    node.setStyleWidth(static_cast<float>(frame.size.width));
    node.setStyleHeight(static_cast<float>(frame.size.height));
    (*target)->setCalculatedFrame(frame);
    (*target)->m_laidOut = true;
    return runHook(**target, [&] { objc::send(*target, "layoutDidFinish"); });
}

ErrorOr<void> QNKavoInstance::removeElement(std::string const& ref)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    // Layout is requested whatever forget answers, because forget takes the whole subtree out even
    // when a hook raises.
    setNeedsLayout();
    return forget(**target);
}

// Layout.

void QNKavoInstance::setNeedsLayout()
{
    // Only one pass is posted at a time, and further calls while it is pending add nothing. The
    // task holds the instance weakly, so a pass posted before the instance goes away does nothing.
    if (m_layoutPending || m_destroyed)
        return;
    m_layoutPending = true;
    dispatch::MainLoop::main().post([self = Weak<QNKavoInstance>(this)] {
        if (auto instance = self.lock())
            instance->layOut();
    });
}

void QNKavoInstance::layOut()
{
    // The flag is cleared first, so a hook that asks for layout during this pass gets a new pass.
    m_layoutPending = false;
    if (m_destroyed)
        return;
    // The roots are copied because hooks may add or remove elements during the pass.
    for (auto const& root : std::vector<Ref<WXComponent>>(m_roots))
        layOut(*root, m_rootView->bounds().size);
}

void QNKavoInstance::layOut(WXComponent& component, CGSize parent)
{
    auto const frame = component.flexCssNode().frameIn(parent);
    // layoutDidFinish is sent on a component's first pass and whenever its frame changes, and a
    // raise is logged without stopping the walk. Children are laid out within this frame's size
    // even when it has not changed.
    if (!component.m_laidOut || frame != component.calculatedFrame()) {
        component.setCalculatedFrame(frame);
        component.m_laidOut = true;
        if (auto raised = runHook(component, [&] { objc::send(&component, "layoutDidFinish"); }); !raised)
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", raised.error().message);
    }
    for (auto const& child : std::vector<Ref<WXComponent>>(component.subcomponents()))
        layOut(*child, frame.size);
}

// Calls into exports.

runtime::ExportTable const& QNKavoInstance::exportsOf(objc::Class* cls)
{
    // Export tables are built once per class and cached for the instance's lifetime.
    auto found = m_exports.find(cls);
    if (found == m_exports.end())
        found = m_exports.emplace(cls, runtime::ExportTable::of(cls)).first;
    return found->second;
}

ErrorOr<Value> QNKavoInstance::callExport(NSObject* target, std::string const& method, Value::Array const& arguments)
{
    try {
        auto exported = exportsOf(target->isa()).find(method);
        if (!exported)
            return pageFrameworkError(runtime::kPageUnknownMethod, std::string(target->className()) + " exports no method " + method);
        auto answer = runtime::callExport(target, exported->selector, arguments,
            [this](std::string const& callbackId) { return makeCallback(callbackId); });
        // An asynchronous export answers null to the page even if the call produced a value; its
        // results arrive through callbacks.
        if (answer && !exported->synchronous)
            return Value();
        return answer;
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(runtime::kPageMethodRaised, method + " raised " + exception.name() + ": " + exception.reason());
    }
}

// All calls of one callback share a finished flag. Calls with keepAlive true are dropped once the
// flag is set, and the first call with keepAlive false sets it atomically, so concurrent final
// calls deliver once. The block holds the instance weakly and the delivery queue strongly, so it
// can run on any thread after the instance is gone.
Ref<objc::Block> QNKavoInstance::makeCallback(std::string const& callbackId)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Weak<QNKavoInstance> instance(this);
    return objc::Block::create(WXModuleKeepAliveCallback(
        [deliveries = m_deliveries, instance, callbackId, finished](Ref<NSObject> result, bool keepAlive) {
            if (keepAlive ? finished->load() : finished->exchange(true))
                return;
            deliver(deliveries, instance, [callbackId, answer = foundation::unbox(result), keepAlive](runtime::PageFrameworkChannel& channel) {
                channel.callbackAnswer(callbackId, answer, keepAlive);
            });
        }));
}

// To the page.

void QNKavoInstance::deliver(std::shared_ptr<Deliveries> const& deliveries, Weak<QNKavoInstance> target,
    std::function<void(runtime::PageFrameworkChannel&)> send)
{
    {
        // Only the first send after a flush posts a flush task, and later sends join the queue, so
        // a burst costs one main-loop task and keeps its order.
        std::lock_guard guard(deliveries->mutex);
        deliveries->sends.push_back(std::move(send));
        if (std::exchange(deliveries->posted, true))
            return;
    }
    dispatch::MainLoop::main().post([deliveries, target = std::move(target)] {
        std::vector<std::function<void(runtime::PageFrameworkChannel&)>> sends;
        {
            std::lock_guard guard(deliveries->mutex);
            // The queue is taken under the lock and run outside it. Sends queued during the flush
            // therefore go to a newly posted flush rather than waiting on the lock.
            sends.swap(deliveries->sends);
            deliveries->posted = false;
        }
        auto instance = target.lock();
        for (auto& send : sends) {
            // A send may destroy the instance (a page's listener closing it): check each time.
            auto channel = instance ? instance->m_channel : nullptr;
            if (!channel)
                return;
            send(*channel);
        }
    });
}

void QNKavoInstance::deliverComponentEvent(std::string const& ref, std::string const& type, Value params)
{
    deliver([ref, type, params = std::move(params)](runtime::PageFrameworkChannel& channel) {
        channel.componentEvent(ref, type, params);
    });
}

// A nil params dictionary is sent as an empty one.
void QNKavoInstance::fireGlobalEvent(std::string const& name, Ref<NSDictionary> params)
{
    sendGlobalEvent(name, params ? foundation::unbox(params) : Value::Dictionary {});
}

void QNKavoInstance::sendGlobalEvent(std::string const& name, Value payload)
{
    deliver([name, payload = std::move(payload)](runtime::PageFrameworkChannel& channel) {
        channel.globalEvent(name, payload);
    });
}
