#pragma once

// The rooms module of a page instance: script calls, the page's events and the SDK calls they
// made, read after the main loop has delivered everything.

#include "rooms_fixture.h"

#include "platform/dispatch/background_work.h"
#include "platform/roomsdk/room_call_log.h"
#include "platform/roomsdk/room_cloud.h"
#include "rooms/cloud/trtc_cloud_impl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace roomstest {

class TrtcCloudFixture : public RoomsFixture {
protected:
    using Value = foundation::Value;

    TrtcCloudFixture() { roomsdk::RoomCallLog::setRecording(true); }

    Ref<TRTCCloudImpl> module()
    {
        auto made = instance->moduleNamed("trtc");
        EXPECT_TRUE(made);
        return made ? ref_cast<TRTCCloudImpl>(*made) : nullptr;
    }
    // The module with the shared cloud, and a call record that starts after it.
    void share()
    {
        call("sharedInstance");
        roomsdk::RoomCallLog::reset();
    }
    Value call(std::string const& method, std::optional<Value> argument = std::nullopt)
    {
        auto answer = instance->callModuleMethod("trtc", method, argument ? Value::Array { *argument } : Value::Array {});
        EXPECT_TRUE(answer) << method << ": " << (answer ? "" : answer.error().message);
        return answer.valueOr(Value());
    }
    // What reached the page since the last mark, once the SDK's thread and the main loop are done.
    std::vector<runtime::RecordingPageChannel::GlobalEvent> events()
    {
        dispatch::waitForBackgroundWork();
        loop.runUntilIdle();
        auto const& all = channel->globalEvents();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(m_mark, all.size())), all.end() };
    }
    void markEvents()
    {
        events();
        m_mark = channel->globalEvents().size();
    }
    std::vector<std::string> selectors() const
    {
        std::vector<std::string> called;
        for (auto const& made : roomsdk::RoomCallLog::calls())
            called.push_back(made.selector);
        return called;
    }
    static Value data(Value::Array items) { return Value::dictionary({ { "data", Value(std::move(items)) } }); }

private:
    std::size_t m_mark { 0 };
};

}
