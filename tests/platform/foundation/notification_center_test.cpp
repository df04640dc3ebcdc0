/*
 * Tests NSNotificationCenter. It covers matching by name and sender, where an empty name matches
 * every post and a null sender matches any sender. It also covers removal by owner, by owner and
 * name, or by the ID that addObserver returns, how changes made during a post affect that post,
 * and that delivery happens on the posting thread before post returns.
 */
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"

#include <gtest/gtest.h>

#include <thread>

using namespace foundation;

namespace {

TEST(NotificationCenter, DeliversByNameAndSender)
{
    NSNotificationCenter center;
    auto senderA = NSString::create("a");
    auto senderB = NSString::create("b");
    std::vector<std::string> seen;
    int owner = 0;
    center.addObserver(&owner, "ping", nullptr, [&](auto const& n) { seen.push_back("any:" + n.object->description()); });
    center.addObserver(&owner, "ping", senderA.get(), [&](auto const& n) { seen.push_back("a:" + n.object->description()); });
    center.addObserver(&owner, "", nullptr, [&](auto const& n) { seen.push_back("all:" + n.name); });

    center.post("ping", senderA);
    center.post("ping", senderB);
    center.post("pong", senderA, Value::dictionary({ { "k", 1 } }));

    // Within each post, observers run in the order they were added. The senderA-only observer
    // skips senderB's post, and the empty-name observer sees all three posts.
    EXPECT_EQ(seen, (std::vector<std::string> { "any:a", "a:a", "all:ping", "any:b", "all:ping", "all:pong" }));
}

TEST(NotificationCenter, RemovesEveryObservationOfAnOwner)
{
    NSNotificationCenter center;
    int owner = 0, other = 0;
    int calls = 0;
    center.addObserver(&owner, "x", nullptr, [&](auto const&) { ++calls; });
    center.addObserver(&owner, "y", nullptr, [&](auto const&) { ++calls; });
    center.addObserver(&other, "x", nullptr, [&](auto const&) { calls += 100; });
    center.removeObserver(&owner);
    center.post("x");
    center.post("y");
    EXPECT_EQ(calls, 100);

    // Removing by owner and name drops the last observation, leaving the count at zero.
    center.removeObserver(&other, "x");
    center.post("x");
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserversChangedDuringAPost)
{
    NSNotificationCenter center;
    int first = 0, second = 0, late = 0;
    int ownerA = 0, ownerB = 0;
    center.addObserver(&ownerA, "x", nullptr, [&](auto const&) {
        ++first;
        center.removeObserver(&ownerB);
        // The observer added here also belongs to ownerA, so the later removeObserver(&ownerA)
        // drops it along with the first, and the second post calls nobody.
        center.addObserver(&ownerA, "x", nullptr, [&](auto const&) { ++late; });
    });
    center.addObserver(&ownerB, "x", nullptr, [&](auto const&) { ++second; });

    center.post("x");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "removed during the post, so not called by it";
    EXPECT_EQ(late, 0) << "added during the post, so missed it";

    center.removeObserver(&ownerA);
    center.post("x");
    EXPECT_EQ(first, 1);
}

TEST(NotificationCenter, ObserverRemovingItselfDuringItsOwnCall)
{
    NSNotificationCenter center;
    int calls = 0;
    // The lambda captures id by reference, so it sees the value addObserver returns before any
    // post runs.
    NSNotificationCenter::ObserverID id = 0;
    id = center.addObserver(nullptr, "x", nullptr, [&](auto const&) {
        ++calls;
        center.removeObserver(id);
    });
    center.post("x");
    center.post("x");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostsFromOtherThreadsAreDeliveredThere)
{
    NSNotificationCenter center;
    // Post calls observers before it returns, so join is enough for the main thread to see both
    // writes.
    std::atomic<int> calls { 0 };
    std::thread::id deliveredOn;
    center.addObserver(nullptr, "x", nullptr, [&](auto const&) {
        deliveredOn = std::this_thread::get_id();
        ++calls;
    });
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center.post("x");
    });
    poster.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deliveredOn, postedOn);
}

}
