#pragma once

// The reflection bridge: page scripts reach native classes by name. They list a class's methods
// and superclasses, create objects, call class and instance methods with typed argument records,
// read and set properties, implement protocols and pass blocks whose native calls come back to
// them as keep-callback results, and obtain the web views of windows. Objects handed to a
// script stay in this plugin's object table under a string key (see invocation_object_table.h),
// by which the script refers to them; value_records.h and argument_records.h give the shapes.
//
// Every action is synchronous and answers a value, null, or nothing (undefined). Every action
// but setAttribute: and getAttribute: first applies the gate (frameCanInvocate) and answers
// null when refused. An objc::Exception raised by a call is caught here and becomes the
// action's failure answer; it never unwinds through a libffi frame.
//
// Threading: actions run on the thread the runtime calls them on and make their calls there
// (an alert shown on iOS 7 is queued on the main queue instead); the tables are safe from any
// thread. Protocol and block callbacks are sent from whatever thread native code calls them.
// Lifetime: owned by its frame. JSImplements objects and blocks hold it weakly; once it is gone
// their calls do nothing. Destroying it stops its window-close observation and empties its
// tables.

#include "bridge/invocation/invocation_object_table.h"
#include "bridge/invocation/invocation_pool.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TGInvocation : public TGPlugin {
    OBJC_CLASS(TGInvocation, TGPlugin)
public:
    using Answer = Ref<foundation::NSData>;

    static void defineMethods(objc::ClassBuilder<TGInvocation>&);

    TGInvocation();
    ~TGInvocation() override;

    // Classes.
    // "import:" [class name]: {"InstanceMethod": [...], "ClassMethod": [...]}, the class's own
    // methods without names beginning "_" or "."; {} for an unknown class.
    Answer import(Ref<TGMethod>);
    // "__inheritList:" [class name]: the class names up to the root; null for an unknown class.
    Answer inheritList(Ref<TGMethod>);
    // "__newObject:" [class name]: a new (initialised) object's record under the name sent.
    Answer newObject(Ref<TGMethod>);
    // "__Instance:" [key, class name]: keeps an uninitialised instance under the key; nothing.
    Answer Instance(Ref<TGMethod>);

    // Calls. Argument records fill the method's parameters in order (argument_records.h).
    // "invoke:" and "__execStatic:" [class name, selector, records]: a class method's return
    // record, {} for a void method, null without such a method.
    Answer invoke(Ref<TGMethod>);
    Answer execStatic(Ref<TGMethod>);
    // "__exec:" [key, selector, records]: an instance method of the kept object (see
    // objectExec).
    Answer exec(Ref<TGMethod>);
    // "__vexaSetAttribute:" [key, property, records]: "set<Property>:".
    Answer vexaSetAttribute(Ref<TGMethod>);
    // "__vexaGetAttribute:" [key, property]: the property's getter.
    Answer vexaGetAttribute(Ref<TGMethod>);

    // "implements:" [key, protocol, method names, callback id]: installs the methods on the
    // class of the object under the key (a new JSImplements when there is none); each native
    // call of one of them answers {"method", "arguments"} to the callback id (keep-callback).
    Answer implements(Ref<TGMethod>);
    // "__release:" [key]: forgets the key; null.
    Answer releaseObject(Ref<TGMethod>);

    // Windows. "getWebviewById:" [window id]: keeps the window's web engine, answered as a
    // record of the window's class; its key goes when the window closes. "currentWebview:": keeps
    // the calling window itself, until "__release:". Null without such a window.
    Answer getWebviewById(Ref<TGMethod>);
    Answer currentWebview(Ref<TGMethod>);

    // "__execCFunction:" [-, records]: prepares the records as libffi arguments, calls nothing;
    // null. "__loadDylib:": loads nothing; null. "setAttribute:", "getAttribute:": nothing.
    Answer execCFunction(Ref<TGMethod>);
    Answer loadDylib(Ref<TGMethod>);
    Answer setAttribute(Ref<TGMethod>);
    Answer getAttribute(Ref<TGMethod>);

    // Allowed unless the app runs streamed (isDrovel); then only for pages loaded from files.
    bool frameCanInvocate() const;
    // "fixClassName:": the public name of a class-cluster member ("__NSArrayM" is
    // "NSMutableArray"); other names pass unchanged.
    static std::string fixClassName(std::string_view className);

    Ref<NSObject> objectForKey(std::string_view key) const { return m_objects.objectForKey(key); }
    // "__trackObject:withKey:": gated; a nil object is not kept.
    void trackObject(Ref<NSObject> object, std::string key);
    // Tracks the object under a new key and answers the key.
    std::string keepObject(Ref<NSObject> object);
    // A success with keep-callback set, from any thread: how protocol methods and blocks report.
    void sendCallEvent(std::string const& callbackId, foundation::Value message);

private:
    // The gate, then the call's value; an exception becomes the failure answer (and a log line).
    Answer guardedCall(std::string_view action, Answer onFailure, std::function<foundation::Value()> const& call);
    // "__object:exec:args:": null without an object under the key, {} when it does not respond,
    // else the return record (null for a void method).
    foundation::Value objectExec(std::string const& key, std::string const& selector, foundation::Value::Array const& records);
    // Null without such a class method; {} for a void one.
    foundation::Value classCall(std::string const& className, std::string const& selector, foundation::Value::Array const& records);
    void observeFrameClose();
    void doFrameClose(NSObject const* frame);

    bridge::invocation::InvocationObjectTable m_objects;
    bridge::invocation::InvocationPool m_invocations;
    std::atomic<bool> m_observerFrameClose { false };
};
