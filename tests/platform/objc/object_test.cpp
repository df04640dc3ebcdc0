/*
 * Tests NSObject's reference counting, weak references, class identity and selector interning.
 * Mortal bumps a shared atomic in its destructor, so each test sees the exact moment the last
 * release deletes an object. Weak references must answer a strong reference only while the object
 * lives, including when a lock races another thread's last release. Selectors must intern by name
 * to one value, even when several threads create them at once.
 */
#include "tests/platform/objc/test_classes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace objc_test {
namespace {

// Counts destructions so tests see exactly when an object dies.
class Mortal : public NSObject {
public:
    explicit Mortal(std::atomic<int>& deaths) : m_deaths(deaths) { }
    ~Mortal() override { ++m_deaths; }

private:
    std::atomic<int>& m_deaths;
};

TEST(ObjectLifetime, lastReleaseDeletes)
{
    std::atomic<int> deaths = 0;
    // `make` hands back one reference, and the copy below makes the count 2.
    Ref<Mortal> first = objc::make<Mortal>(deaths);
    Ref<Mortal> second = first;
    EXPECT_EQ(first->retainCount(), 2u);
    first.reset();
    EXPECT_EQ(deaths, 0);
    second.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectLifetime, tryRetainTakesAReferenceOnlyWhileAlive)
{
    std::atomic<int> deaths = 0;
    // A plain `new` starts at one reference and `tryRetain` adds a second. The two releases bring
    // it to zero and delete it exactly once.
    auto* raw = new Mortal(deaths);
    EXPECT_TRUE(raw->tryRetain());
    EXPECT_EQ(raw->retainCount(), 2u);
    raw->release();
    raw->release();
    EXPECT_EQ(deaths, 1);

    // The destructor runs at a zero count: tryRetain must not revive the object there.
    struct Reporter : NSObject {
        explicit Reporter(bool& out) : out(out) { }
        ~Reporter() override { out = tryRetain(); }
        bool& out;
    };
    bool revived = true;
    (new Reporter(revived))->release();
    EXPECT_FALSE(revived);
}

TEST(WeakReference, locksWhileAliveAndClearsAtDeath)
{
    std::atomic<int> deaths = 0;
    Ref<Mortal> strong = objc::make<Mortal>(deaths);
    // The copy below follows the same object, so it also expires at its death.
    objc::Weak<Mortal> weak(strong);
    objc::Weak<Mortal> copy = weak;
    EXPECT_EQ(weak.lock(), strong);
    strong.reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(weak.lock());
    EXPECT_TRUE(copy.expired());
    // A default-constructed weak reference locks to null.
    EXPECT_FALSE(objc::Weak<Mortal>().lock());
}

// One thread drops the last strong reference while another locks the weak one: the lock
// either wins a live object (which then dies with the lock's reference) or gets null.
TEST(WeakReference, lockRacingWithLastRelease)
{
    constexpr int rounds = 2000;
    std::atomic<int> deaths = 0;
    Ref<Mortal> strong;
    objc::Weak<Mortal> weak;
    // Written only by the locker thread and read after `join`, so it needs no atomic.
    int won = 0;
    std::barrier sync(2);
    std::thread locker([&] {
        for (int i = 0; i < rounds; ++i) {
            // After the first barrier, the lock races `strong.reset()`. A won reference is dropped
            // at the end of the `if`, before the second barrier, so the main thread's own lock
            // must then fail.
            sync.arrive_and_wait();
            if (auto locked = weak.lock()) {
                EXPECT_GT(locked->retainCount(), 0u);
                ++won;
            }
            sync.arrive_and_wait();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        strong = objc::make<Mortal>(deaths);
        weak = objc::Weak<Mortal>(strong);
        sync.arrive_and_wait();
        strong.reset();
        sync.arrive_and_wait();
        EXPECT_FALSE(weak.lock());
    }
    locker.join();
    // Each round's object dies exactly once, whether the last reference dropped was `strong` or
    // the locker's.
    EXPECT_EQ(deaths, rounds);
    EXPECT_LE(won, rounds);
}

TEST(ObjectIdentity, isKindAndIsMemberFollowTheClass)
{
    auto probe = Probe::make();
    EXPECT_TRUE(probe->isKindOfClass(Shape::staticClass()));
    EXPECT_TRUE(probe->isKindOfClass(NSObject::staticClass()));
    // Probe is a kind of Shape but not a member of it; membership needs the exact class.
    EXPECT_FALSE(probe->isMemberOfClass(Shape::staticClass()));
    EXPECT_TRUE(probe->isMemberOfClass(Probe::staticClass()));
    EXPECT_FALSE(objc::make<Blob>()->isKindOfClass(Probe::staticClass()));
    EXPECT_EQ(probe->className(), "Probe");
    // The description holds the class name and the object's hex address.
    EXPECT_NE(probe->description().find("<Probe: 0x"), std::string::npos);
}

TEST(Selector, internsByName)
{
    objc::Sel a("setFrame:");
    objc::Sel b(std::string("setFrame:"));
    EXPECT_EQ(a, b);
    // Equal names intern to the same raw value.
    EXPECT_EQ(a.raw(), b.raw());
    EXPECT_NE(a, objc::Sel("setFrame"));
    // The argument count is the number of colons: `a:b:c:` gives 3.
    EXPECT_EQ(objc::Sel("a:b:c:").argumentCount(), 3u);
    EXPECT_TRUE(objc::Sel().isNull());
    EXPECT_EQ(objc::Sel().name(), "");
    // Only a default-constructed selector is null; an empty name still interns to a real one.
    EXPECT_FALSE(objc::Sel("").isNull());
}

TEST(Selector, internsConsistentlyAcrossThreads)
{
    // Eight threads each intern 500 names and then `racer250:`, which others may be interning at
    // the same moment. All must end with the same selector.
    std::vector<objc::Sel> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            for (int n = 0; n < 500; ++n)
                objc::Sel(std::string("racer") + std::to_string(n) + ":");
            seen[i] = objc::Sel("racer250:");
        });
    for (auto& thread : threads)
        thread.join();
    for (auto sel : seen)
        EXPECT_EQ(sel, seen.front());
}

}
}
