// Lookups and sends on some threads while another adds methods and registers classes.

#include "tests/platform/objc/test_classes.h"

#include "platform/objc/registry.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace objc_test {
namespace {

class Counter : public NSObject {
    OBJC_CLASS(Counter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Counter>& b) { b.method("count", &Counter::count); }
    Counter() = default;
    long count() const { return 1; }
};

TEST(Concurrency, lookupsWhileMethodsAreAdded)
{
    registerTestClasses();
    objc::registerClass<Counter>();
    constexpr int additions = 300;
    constexpr int readerRounds = 2000;
    constexpr int readerCount = 3;
    // Counts problems seen on the reader threads; it is atomic because several readers increment
    // it at once.
    std::atomic<int> failures = 0;
    // Sized for the writer and every reader, so all of them start together, and each reader has
    // made its `Counter` before the race begins.
    std::latch start(readerCount + 1);

    std::thread writer([&] {
        start.arrive_and_wait();
        auto* cls = Counter::staticClass();
        for (int i = 0; i < additions; ++i) {
            std::string name = "added" + std::to_string(i);
            cls->addMethod(name, "q@:", [i](NSObject*, objc::Sel, objc::MethodSignature const&, void* ret, void**) {
                *static_cast<long*>(ret) = i;
            });
            // Each round also registers `Runtime<i>`, a subclass of `Counter`, so the class table
            // grows while readers call `classNamed` and `registeredClassNames`.
            objc::registerClass(objc::Class::create("Runtime" + std::to_string(i), cls, nullptr));
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < readerCount; ++r) {
        readers.emplace_back([&] {
            auto counter = objc::make<Counter>();
            start.arrive_and_wait();
            for (int round = 0; round < readerRounds; ++round) {
                // A lookup of `Counter` that answers another class, or a `count` that stops
                // answering 1 while methods are being added, is a failure.
                if (objc::classNamed("Counter") != Counter::staticClass() || objc::send<long>(counter, "count") != 1)
                    ++failures;
                // Walks the method list while the writer grows it. Any method with a null selector
                // counts as a failure.
                for (auto* method : Counter::staticClass()->instanceMethods()) {
                    if (method->selector().isNull())
                        ++failures;
                }
                // The result is discarded; the call is there only to read the registry during
                // registration.
                objc::registeredClassNames();
            }
        });
    }
    writer.join();
    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ(failures, 0);
    auto counter = objc::make<Counter>();
    for (int i = 0; i < additions; ++i)
        ASSERT_EQ(objc::send<long>(counter, "added" + std::to_string(i)), i);
    // The last round, `i` = 299, registered `Runtime299` with `Counter` as its superclass.
    EXPECT_EQ(objc::classNamed("Runtime299")->superclass(), Counter::staticClass());
}

}
}

OBJC_DEFINE_CLASS(objc_test::Counter)
