#pragma once

// Test face: records what the shell sends the engine, then passes it on unchanged. It replaces
// TMBCore's handleSysEvent:withObject: (class and instance forms) and start with recorders that
// call the original methods, once per process; tests clear the record.
//
// Main thread only.

#include "platform/objc/object.h"

#include <functional>
#include <vector>

namespace apptest {

struct SysEvent {
    // The engine instance's form (the root view controller's) rather than the class method.
    bool toInstance;
    int code;
    Ref<NSObject> object;
};

class EngineTap {
public:
    static void install();
    static std::vector<SysEvent> const& events();
    static std::vector<int> codes();
    // Runs just before each start of the engine.
    static void setOnStart(std::function<void()>);
    static void clear();
};

}
