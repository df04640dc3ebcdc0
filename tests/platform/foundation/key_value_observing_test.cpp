/*
 * Tests KeyValueObservable through a small Item whose setters report through setObserved.
 * Observers fire only when a stored value actually changes, and only for their own key. Removing
 * an observation that doesn't exist raises NSRangeException as an objc::Exception, and an observer
 * removed by another during a delivery is skipped.
 */
#include "platform/foundation/key_value_observing.h"
#include "platform/objc/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace foundation;

namespace {

class Item : public KeyValueObservable {
public:
    void setStatus(int status) { setObserved(m_status, status, "status"); }
    void setName(std::string name) { setObserved(m_name, std::move(name), "name"); }

private:
    int m_status { 0 };
    std::string m_name;
};

TEST(KeyValueObserving, FiresOncePerRealChange)
{
    Item item;
    std::vector<std::string> changes;
    int observer = 0;
    item.addObserver(&observer, "status", [&](std::string_view key) { changes.emplace_back(key); });

    // Status starts at 0, so setting 0, and setting 1 a second time, notify nobody. The name
    // change is unseen by a status observer.
    item.setStatus(0);
    item.setStatus(1);
    item.setStatus(1);
    item.setName("a");
    item.setStatus(2);
    EXPECT_EQ(changes, (std::vector<std::string> { "status", "status" }));

    item.removeObserver(&observer, "status");
    item.setStatus(3);
    EXPECT_EQ(changes.size(), 2u);
}

TEST(KeyValueObserving, RemovingAnObserverThatWasNeverAddedRaises)
{
    Item item;
    int observer = 0, stranger = 0;
    item.addObserver(&observer, "status", [](std::string_view) { });
    EXPECT_THROW(item.removeObserver(&stranger, "status"), objc::Exception);
    // An observation is matched by both address and key, so the right observer with the wrong key
    // raises too.
    EXPECT_THROW(item.removeObserver(&observer, "name"), objc::Exception);
    item.removeObserver(&observer, "status");
    try {
        item.removeObserver(&observer, "status");
        FAIL() << "second removal must raise";
    } catch (objc::Exception const& e) {
        EXPECT_EQ(e.name(), "NSRangeException");
    }
}

TEST(KeyValueObserving, ObserverRemovedByAnotherDuringDeliveryIsNotCalled)
{
    Item item;
    int first = 0, second = 0;
    int a = 0, b = 0;
    item.addObserver(&a, "status", [&](std::string_view) {
        ++first;
        // b is removed before its turn in this delivery, so it is not called for this change.
        item.removeObserver(&b, "status");
    });
    item.addObserver(&b, "status", [&](std::string_view) { ++second; });
    item.setStatus(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(item.isObserved("name"));
    EXPECT_TRUE(item.isObserved("status"));
}

}
