#pragma once

// Player fixtures name each listener's callback "<player id>.<event>": the events a player's
// listeners received, in order.

#include "runtime/testing/bridge_recorder.h"

#include <string>
#include <vector>

namespace mediatest {

inline std::vector<std::string> listenerEvents(runtime::testing::BridgeRecorder const& recorder, std::string const& id)
{
    std::vector<std::string> names;
    std::string const prefix = id + ".";
    for (auto const& result : recorder.results()) {
        if (result.callbackId.starts_with(prefix))
            names.push_back(result.callbackId.substr(prefix.size()));
    }
    return names;
}

}
