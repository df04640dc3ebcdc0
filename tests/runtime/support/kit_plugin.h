#pragma once

// A plugin for the kit's tests: objects by id and listeners, kept in the runtime's kit.
// Actions (all asynchronous unless named Sync):
//   make: [id, frame id?]        an RTKitObject under the id, filed under the frame (the caller's)
//   take: [id]                   drops it without closing
//   closeObject: [id]
//   queue: [id, seconds]         work for the object after that long; it logs "ran <id>"
//   listen: [cb, event, frame?]  a listener of every event kept (the caller's frame by default)
//   listenLatest: [cb, event]    a listener kept in the table of one per event, repeats dropped
//                                but for "error"
//   fire: [event, message]       the message to both tables' listeners of the event
//   pair: [a, b]  pairSync: [a, b]   need two arguments; log "pair a b"
//   share: [id, frame id?, name?]  an RTKitObject in the app's table, filed under the frame (the
//                                caller's by default, none when empty), known by the name
//   listenShared: [cb, id]       the caller's frame listens to the shared object
//   report: [id, message]        the message to the shared object's listeners, through its sink
// Every object's close and every queued run goes to a process-wide log. Main thread only.

#include "runtime/plugin/app_script_objects.h"
#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <string>
#include <vector>

class RTKitObject : public NSObject {
    OBJC_CLASS(RTKitObject, NSObject)
public:
    RTKitObject();
    ~RTKitObject() override;
    static int liveCount();

    void close();
    std::string id;
};

class RTKitPlugin : public TGPlugin {
    OBJC_CLASS(RTKitPlugin, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<RTKitPlugin>&);
    static std::vector<std::string>& log();

    void make(Ref<TGMethod>);
    void take(Ref<TGMethod>);
    void closeObject(Ref<TGMethod>);
    void queue(Ref<TGMethod>);
    void listen(Ref<TGMethod>);
    void listenLatest(Ref<TGMethod>);
    void fire(Ref<TGMethod>);
    void pair(Ref<TGMethod>);
    Ref<foundation::NSData> pairSync(Ref<TGMethod>);
    void share(Ref<TGMethod>);
    void listenShared(Ref<TGMethod>);
    void report(Ref<TGMethod>);
    void onOwnFrameWillClose() override;

    runtime::ScriptObjects<RTKitObject>& objects() { return m_objects; }
    runtime::EventListeners& listeners() { return m_listeners; }
    runtime::AppScriptObjects<RTKitObject>& shared() { return m_shared; }

private:
    runtime::ScriptObjects<RTKitObject> m_objects { *this, &RTKitObject::close };
    runtime::EventListeners m_listeners { *this };
    runtime::AppScriptObjects<RTKitObject> m_shared { *this, &RTKitObject::close };
    runtime::EventListeners m_latest { *this,
        { .perEvent = runtime::EventListeners::PerEvent::One, .dropRepeats = true, .repeatsAllowed = { "error" } } };
};

void registerKitTestClasses();
