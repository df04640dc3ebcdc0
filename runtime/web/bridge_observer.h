#pragma once

// Observers of what crosses the bridge: results sent to pages, script text evaluated in them,
// console lines and exit requests. The host may print them; tests record them
// (runtime/testing/bridge_recorder.h).
//
// Threading: add / remove and notify from any thread; observers are called on the notifying
// thread (the main thread for everything the bridge itself reports) and must not add or remove
// observers from inside a call.

#include "runtime/web/page_result.h"

#include <functional>
#include <string>

namespace runtime {

struct ConsoleLine {
    std::string frameID;
    // "log", "warn" or "error".
    std::string level;
    std::string text;

    bool operator==(ConsoleLine const&) const = default;
};

class BridgeObserver {
public:
    virtual ~BridgeObserver() = default;
    // A plugin sent a result (at the time it was sent, before the page receives it), as the
    // page receives it: a growing text only as what was added (page_result.h).
    virtual void resultSent(std::string const& /*frameID*/, std::string const& /*callbackId*/,
        PageResult const& /*result*/) { }
    virtual void scriptEvaluated(std::string const& /*frameID*/, std::string const& /*script*/) { }
    virtual void consoleLine(ConsoleLine const&) { }
    virtual void exitRequested(int /*code*/) { }
};

void addBridgeObserver(BridgeObserver*);
void removeBridgeObserver(BridgeObserver*);
void notifyBridgeObservers(std::function<void(BridgeObserver&)> const&);

}
