/*
 * Tests how room events are shaped and delivered. eventData cuts a list of optional values at the
 * first absent one. sendEvent puts the result under "data" as a global event on the page. Delivery
 * is checked from another thread, in order, and not at all once the page is destroyed.
 */
#include "rooms_fixture.h"

#include "rooms/events/room_event.h"
#include "runtime/page/qn_kavo_module.h"

#include <thread>

namespace {

using foundation::Value;

class RoomEvent : public roomstest::RoomsFixture {
protected:
    // Looks up the music module to send through; if it is missing, the test fails and null is
    // returned.
    Ref<QNKavoModule> module()
    {
        auto made = instance->moduleNamed("music");
        EXPECT_TRUE(made);
        return made ? ref_cast<QNKavoModule>(*made) : nullptr;
    }
};

TEST(RoomEventData, EndsAtTheFirstAbsentValue)
{
    struct Case {
        std::vector<rooms::EventValue> values;
        Value::Array data;
    };
    // Values after the first absent one are dropped even when present; an empty string and a null
    // Value count as present.
    for (auto const& [values, data] : std::initializer_list<Case> {
             { { -1, "message", Value::dictionary({}) }, { -1, "message", Value::dictionary({}) } },
             { { -1, std::nullopt, Value::dictionary({}) }, { -1 } },
             { { std::nullopt, 2 }, {} },
             { {}, {} },
             { { "", Value() }, { "", Value() } },
         }) {
        EXPECT_EQ(rooms::eventData(values), data);
    }
}

TEST_F(RoomEvent, ReachesThePageAsItsGlobalEventWithTheCutData)
{
    rooms::sendEvent(*module(), "onError", { -1, std::nullopt, "dropped" });
    ASSERT_TRUE(runUntil([&] { return !channel->globalEvents().empty(); }));
    EXPECT_EQ(channel->globalEvents().front().name, "onError");
    EXPECT_EQ(channel->globalEvents().front().params, Value::dictionary({ { "data", Value::array({ -1 }) } }));
}

TEST_F(RoomEvent, FromAnotherThreadReachesThePageInOrder)
{
    auto sender = module();
    constexpr int kEvents = 200;
    std::thread sdk([sender] {
        for (int n = 0; n < kEvents; ++n)
            rooms::sendEvent(*sender, "onUserVoiceVolume", { Value::array({}), n });
    });
    // Joining before running the loop means all 200 events are queued from the other thread before
    // any is delivered.
    sdk.join();
    ASSERT_TRUE(runUntil([&] { return channel->globalEvents().size() == kEvents; }));
    for (int n = 0; n < kEvents; ++n)
        EXPECT_EQ(channel->globalEvents()[n].params, Value::dictionary({ { "data", Value::array({ Value::array({}), n }) } }));
}

TEST_F(RoomEvent, NothingReachesAPageDestroyedMeanwhile)
{
    Weak<QNKavoModule> held = module();
    std::atomic<bool> go { false };
    // The thread waits for the flag, then locks the weak reference for each send, so the sends
    // race with the destruction below.
    std::thread sdk([held, &go] {
        while (!go)
            std::this_thread::yield();
        for (int n = 0; n < 100; ++n) {
            if (auto sender = held.lock())
                rooms::sendEvent(*sender, "onStatistics", { n });
        }
    });
    go = true;
    instance->destroyInstance();
    instance = nullptr;
    sdk.join();
    loop.runUntilIdle();
    // No event from the thread may reach the page, whether it was sent before or after
    // destruction.
    EXPECT_TRUE(channel->globalEvents().empty());
}

}
