#pragma once

// What player fixtures read back from the bridge recorder. They name each listener's callback
// "<player id>.<event>": the events a player's listeners received, in order; and everything
// one page was sent.

#include "runtime/testing/bridge_recorder.h"

#include <string>
#include <string_view>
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

inline std::vector<runtime::testing::BridgeRecorder::Result> resultsIn(runtime::testing::BridgeRecorder const& recorder,
    std::string_view frameID)
{
    auto all = recorder.results();
    std::erase_if(all, [&](auto const& result) { return result.frameID != frameID; });
    return all;
}

}
