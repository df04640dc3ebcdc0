#pragma once

// The objects one reflection bridge has handed to scripts, by key (`objTable`), and which keys
// were made for a window's web engine or web view (`fastFrameIndexs`), so that a closing window
// can take its own entries away.
//
// Keys come from one process-wide counter shared by every bridge: "native_1", "native_2", ...,
// never reused within the process. Scripts may also choose their own keys.
//
// Threading: every member is safe from any thread (synchronous actions may arrive off the main
// thread). Objects leaving the table are released after its lock is dropped, so their
// destructors may call back into the bridge.

#include "platform/objc/object.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace bridge::invocation {

class InvocationObjectTable {
public:
    // The next key of the process-wide counter.
    static std::string nextKey();

    // Replaces whatever was stored under the key (and forgets its window index).
    void store(std::string key, Ref<NSObject> object);
    Ref<NSObject> objectForKey(std::string_view key) const;
    // Also forgets the key's window index.
    void remove(std::string_view key);

    // The key holds an object made for a window (its web engine or its web view).
    void indexForWindow(std::string key, NSObject const* webObject);
    // Removes every key indexed to that object whose stored object is still that object.
    void removeKeysIndexedTo(NSObject const* webObject);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Ref<NSObject>, std::less<>> m_objects;
    // Only for keys whose stored object is the indexed one; the table keeps that object alive.
    std::map<std::string, NSObject const*, std::less<>> m_windowIndexes;
};

}
