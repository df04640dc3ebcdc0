#include "runtime/page/qn_kavo_instance.h"

#include "runtime/page/export_call.h"
#include "runtime/page/page_framework_error.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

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
    return objc::make<QNKavoInstance>(std::move(instanceId), std::move(registry), std::move(channel));
}

QNKavoInstance::QNKavoInstance(std::string instanceId, runtime::PageFrameworkRegistry registry,
    std::shared_ptr<runtime::PageFrameworkChannel> channel)
    : m_instanceId(std::move(instanceId))
    , m_registry(std::move(registry))
    , m_channel(std::move(channel))
    , m_rootView(objc::make<uikit::UIView>())
{
}

QNKavoInstance::~QNKavoInstance()
{
    destroyInstance();
}

void QNKavoInstance::destroyInstance()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_channel = nullptr;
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

ErrorOr<Ref<WXComponent>> QNKavoInstance::createComponent(runtime::PageElement const& element)
{
    if (m_destroyed)
        return destroyedError();
    if (m_components.contains(element.ref))
        return pageFrameworkError(runtime::kPageDuplicateRef, "an element already has the ref " + element.ref);
    auto made = makeComponent(element);
    if (!made)
        return made;
    Ref<WXComponent> component = *made;
    m_components.emplace(element.ref, component);
    try {
        for (auto const& event : element.events)
            objc::send(component, "addEvent:", event);
        if (auto view = component->view())
            m_rootView->addSubview(view);
    } catch (objc::Exception const& exception) {
        m_components.erase(element.ref);
        return pageFrameworkError(runtime::kPageCreationFailed, element.type + " raised " + exception.name() + ": " + exception.reason());
    }
    return component;
}

ErrorOr<Ref<WXComponent>> QNKavoInstance::makeComponent(runtime::PageElement const& element)
{
    auto className = m_registry.componentClassName(element.type);
    if (!className)
        return pageFrameworkError(runtime::kPageUnknownElementType, "no component serves elements of type " + element.type);
    objc::Class* cls = objc::classNamed(*className);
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
    (*target)->setCalculatedFrame(frame);
    return runHook(**target, [&] { objc::send(*target, "layoutDidFinish"); });
}

ErrorOr<void> QNKavoInstance::removeElement(std::string const& ref)
{
    auto target = component(ref);
    if (!target)
        return target.error();
    m_components.erase(ref);
    return runHook(**target, [&] { (*target)->leavePage(); });
}

// Calls into exports.

runtime::ExportTable const& QNKavoInstance::exportsOf(objc::Class* cls)
{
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
        if (answer && !exported->synchronous)
            return Value();
        return answer;
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(runtime::kPageMethodRaised, method + " raised " + exception.name() + ": " + exception.reason());
    }
}

Ref<objc::Block> QNKavoInstance::makeCallback(std::string const& callbackId)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Weak<QNKavoInstance> instance(this);
    return objc::Block::create(WXModuleKeepAliveCallback(
        [instance, callbackId, finished](Ref<NSObject> result, bool keepAlive) {
            if (keepAlive ? finished->load() : finished->exchange(true))
                return;
            deliver(instance, [callbackId, answer = foundation::unbox(result), keepAlive](runtime::PageFrameworkChannel& channel) {
                channel.callbackAnswer(callbackId, answer, keepAlive);
            });
        }));
}

// To the page.

void QNKavoInstance::deliver(Weak<QNKavoInstance> target, std::function<void(runtime::PageFrameworkChannel&)> send)
{
    dispatch::MainLoop::main().post([target = std::move(target), send = std::move(send)] {
        auto instance = target.lock();
        if (instance && instance->m_channel)
            send(*instance->m_channel);
    });
}

void QNKavoInstance::deliverComponentEvent(std::string const& ref, std::string const& type, Value params)
{
    deliver(this, [ref, type, params = std::move(params)](runtime::PageFrameworkChannel& channel) {
        channel.componentEvent(ref, type, params);
    });
}

void QNKavoInstance::fireGlobalEvent(std::string const& name, Ref<NSDictionary> params)
{
    Value payload = params ? foundation::unbox(params) : Value::Dictionary {};
    deliver(this, [name, payload = std::move(payload)](runtime::PageFrameworkChannel& channel) {
        channel.globalEvent(name, payload);
    });
}
