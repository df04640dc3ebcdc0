/*
 * Defines the native test modules and components that pages place and call. Each class registers
 * its C++ methods under selectors, then exports some of them to scripts, synchronous ones
 * answering in the call and the rest answering through a callback or not at all. The script name
 * is the selector's text before its first colon, and LoudModule's exports can hide EchoModule's of
 * the same name. RecordingComponent appends a line to hooks for each lifecycle call, keeping their
 * order for the tests to compare.
 */
#include "page_test_classes.h"

#include "runtime/page/export_method.h"
#include "runtime/page/register_page_framework_classes.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

using foundation::NSDictionary;
using foundation::Value;

OBJC_DEFINE_CLASS(pagetest::EchoModule)
OBJC_DEFINE_CLASS(pagetest::LoudModule)
OBJC_DEFINE_CLASS(pagetest::RecordingComponent)
OBJC_DEFINE_CLASS(pagetest::RoomViewComponent)

namespace pagetest {

namespace {

// Boxes a plain value into the object form callbacks and events carry.
Ref<NSObject> answer(Value const& value)
{
    return foundation::box(value);
}

// Renders a dictionary as JSON text for the hook lines the tests compare.
std::string text(Ref<NSDictionary> const& dictionary)
{
    return foundation::writeJson(foundation::unbox(dictionary));
}

}

void EchoModule::defineMethods(objc::ClassBuilder<EchoModule>& b)
{
    b.method("echo:", &EchoModule::echo);
    b.method("sum:plus:", &EchoModule::sum);
    b.method("negate:", &EchoModule::negate);
    b.method("quote:", &EchoModule::quote);
    b.method("label:scale:", &EchoModule::label);
    b.method("fetch:callback:", &EchoModule::fetch);
    b.method("watch:callback:", &EchoModule::watch);
    b.method("fail", &EchoModule::fail);
    b.method("place:", &EchoModule::place);
    b.method("announce:", &EchoModule::announce);
    b.method("secret", &EchoModule::secret);
    // Synchronous and callback exports are numbered separately, each from 0.
    runtime::exportSyncMethod(b.cls(), 0, "echo:");
    runtime::exportSyncMethod(b.cls(), 1, "sum:plus:");
    runtime::exportSyncMethod(b.cls(), 2, "negate:");
    runtime::exportSyncMethod(b.cls(), 3, "quote:");
    runtime::exportSyncMethod(b.cls(), 4, "label:scale:");
    runtime::exportMethod(b.cls(), 0, "fetch:callback:");
    runtime::exportMethod(b.cls(), 1, "watch:callback:");
    runtime::exportMethod(b.cls(), 2, "fail");
    runtime::exportMethod(b.cls(), 3, "place:");
    runtime::exportMethod(b.cls(), 4, "announce:");
    // Exports a selector with no registered method, so calls to "vanished" fail as unknown.
    runtime::exportMethod(b.cls(), 5, "vanished:");
    // Not exports: names without a number, and a method that answers no selector name.
    b.classMethod("wx_export_method_", +[]() -> std::string { return "secret"; });
    b.classMethod("wx_export_method_sync_1x", +[]() -> std::string { return "secret"; });
    b.classMethod("wx_export_method_sync_9", +[]() -> int { return 9; });
}

// Answers once, during the call and without keep-alive; a null callback, given when the script
// passed no callback id, means no answer.
void EchoModule::fetch(std::string const& key, WXModuleKeepAliveCallback callback)
{
    if (callback)
        callback(answer(Value::dictionary({ { "key", key } })), false);
}

// For times = 2, ticks 1 to 4 are posted at 1 to 4 seconds, and only ticks 1 and 2 keep the
// callback alive.
void EchoModule::watch(int times, WXModuleKeepAliveCallback callback)
{
    for (int tick = 1; tick <= times + 2; ++tick) {
        bool const keepAlive = tick <= times;
        // Each posted closure holds its own copy of the callback, so it outlives this call.
        dispatch::MainLoop::main().postDelayed(tick, [callback, tick, keepAlive] { callback(answer(tick), keepAlive); });
    }
}

void EchoModule::fail()
{
    // The raise surfaces to callers as a method-raised framework error.
    objc::raise("NSInvalidArgumentException", "refused");
}

void EchoModule::announce(std::string const& name)
{
    // The page receives this array under the event's "data" key.
    fireGlobalEvent(name, { 1, "two", true });
}

void LoudModule::defineMethods(objc::ClassBuilder<LoudModule>& b)
{
    b.method("quote:and:", &LoudModule::quoteTwice);
    b.method("shout:", &LoudModule::shout);
    // Its script name is "quote", which hides EchoModule's export of the same name.
    runtime::exportSyncMethod(b.cls(), 0, "quote:and:");
    runtime::exportSyncMethod(b.cls(), 10, "shout:");
}

void RecordingComponent::defineMethods(objc::ClassBuilder<RecordingComponent>& b)
{
    b.method("ring:", &RecordingComponent::ring);
    b.method("viewWidth", &RecordingComponent::viewWidth);
    runtime::exportMethod(b.cls(), 0, "ring:");
    // ring answers through the callback path; viewWidth answers in the call.
    runtime::exportSyncMethod(b.cls(), 0, "viewWidth");
}

Ref<WXComponent> RecordingComponent::initWithRef(std::string const& ref, std::string const& type, Ref<NSDictionary> styles,
    Ref<NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance)
{
    // The base init runs first so that attributes() holds the values the line records.
    WXComponent::initWithRef(ref, type, styles, attributes, events, weexInstance);
    hooks.push_back("init " + text(this->attributes()));
    return this;
}

Ref<uikit::UIView> RecordingComponent::loadView()
{
    hooks.push_back("loadView");
    return WXComponent::loadView();
}

void RecordingComponent::viewDidLoad()
{
    hooks.push_back("viewDidLoad");
    // Only a two-element array sets a default size; anything else is ignored.
    auto size = foundation::unbox(attributes())["defaultSize"];
    if (size.isArray() && size.asArray().size() == 2)
        objc::send(this, "qn_setDefaultWidthPixel:defaultHeightPixel:", size[0].asDouble(), size[1].asDouble());
}

void RecordingComponent::viewDidUnload()
{
    hooks.push_back("viewDidUnload");
    // A missing or false "raiseOnUnload" lets unloading finish normally.
    if (foundation::unbox(attributes())["raiseOnUnload"].asBool())
        objc::raise("NSInternalInconsistencyException", "cannot let go");
}

void RecordingComponent::insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger index)
{
    hooks.push_back("insertSubview:" + subcomponent->ref() + " atIndex:" + std::to_string(index));
    // The calculated size is taken before the base class inserts the child.
    sizesAtInsertion.push_back(calculatedFrame().size);
    WXComponent::insertSubview(subcomponent, index);
}

void RecordingComponent::updateAttributes(Ref<NSDictionary> changes)
{
    // Changes are only recorded, not passed on to the base class.
    hooks.push_back("updateAttributes: " + text(changes));
}

void RecordingComponent::updateStyles(Ref<NSDictionary> changes)
{
    hooks.push_back("updateStyles: " + text(changes));
}

void RecordingComponent::ring(std::string const& text)
{
    // The event detail is the text the caller passed to ring.
    fireEvent("ring", ref_cast<NSDictionary>(answer(Value::dictionary({ { "detail", text } }))));
}

double RecordingComponent::viewWidth()
{
    auto loaded = view();
    // Answers -1 when the view has not been loaded.
    return loaded ? loaded->frame().size.width : -1;
}

void RoomViewComponent::onCreateComponentWithRef(std::string const& ref, std::string const& type, Ref<NSDictionary> styles,
    Ref<NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> kavoInstance)
{
    QNKavoComponent::onCreateComponentWithRef(ref, type, styles, attributes, events, kavoInstance);
    // Keeps the "viewId" attribute and the creating instance for the tests to inspect.
    channel = foundation::unbox(attributes)["viewId"].asString();
    instanceAtCreation = kavoInstance.get();
}

void registerPageTestClasses()
{
    // Foundation and page-framework classes are registered before the test classes that derive
    // from them, and EchoModule before its subclass LoudModule.
    foundation::registerFoundationClasses();
    runtime::registerPageFrameworkClasses();
    objc::registerClass<EchoModule>();
    objc::registerClass<LoudModule>();
    objc::registerClass<RecordingComponent>();
    objc::registerClass<RoomViewComponent>();
}

}
