#pragma once

// Native classes the reflection bridge tests call into: methods taking and answering every type
// code the bridge converts, structures, blocks and protocols, and classes whose instances the
// tests look at afterwards. Registered by registerInvocationProbes().

#include "platform/foundation/value.h"
#include "platform/objc/block.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A structure with tail padding: 9 bytes of members, 16 with padding.
struct ProbeSample {
    double weight;
    char grade;
};

// Records each argument it receives, by method.
class InvocationProbe : public NSObject {
    OBJC_CLASS(InvocationProbe, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<InvocationProbe>&);
    InvocationProbe() = default;

    // What the last call of a "take...:" method received (a pointer as its address).
    foundation::Value received;
    std::string lastSelector;
    std::vector<foundation::Value> receivedAll;
    Ref<NSObject> receivedObject;
    objc::Sel receivedSelector;
    CGRect receivedRect {};
    ProbeSample receivedSample {};
    Ref<objc::Block> receivedBlock;
    int tag { 0 };
    std::string title;

    // Runs once, inside the next call of takeObject:, before it records what it received.
    std::function<void()> duringTakeObject;

    void takeObject(Ref<NSObject> object)
    {
        if (auto during = std::exchange(duringTakeObject, nullptr))
            during();
        receivedObject = std::move(object);
    }
    void takeSelector(objc::Sel selector) { receivedSelector = selector; }
    void takeRect(CGRect rect) { receivedRect = rect; }
    void takeBlock(Ref<objc::Block> block) { receivedBlock = std::move(block); }
    void setA(int a, int b, int c) { receivedAll = { a, b, c }; }
    void setTitle(std::string text) { title = std::move(text); }
    std::string getTitle() const { return title; }
    int getTag() const { return tag; }
    void fail();

    std::string name() const { return "probe"; }
    Ref<InvocationProbe> child() const { return objc::make<InvocationProbe>(); }
    Ref<NSObject> nothing() const { return nullptr; }
    int count() const { return 42; }
    double ratio() const { return 0.5; }
    bool flag() const { return true; }
    char small() const { return -3; }
    unsigned char tiny() const { return 200; }
    unsigned long long big() const { return UINT64_MAX; }
    CGRect bounds() const { return { { 1, 2 }, { 3, 4 } }; }

    static Ref<InvocationProbe> probeWithTag(int tag);
    static int sum(int a, int b) { return a + b; }
    static void failClass();
};

// Stands for the platform's alert view: iOS 7 showed it from the main queue.
class UIAlertViewProbe : public NSObject {
    OBJC_CLASS(UIAlertViewProbe, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIAlertViewProbe>&);
    UIAlertViewProbe() = default;

    int show() { return ++shown; }
    int shown { 0 };
};

// Instances of a class shared by many users, for protocol methods added to it.
class ProbeSharedView : public NSObject {
    OBJC_CLASS(ProbeSharedView, NSObject)
public:
    ProbeSharedView() = default;
};

// Registers the probe classes and the protocol "ProbeDelegate":
//   optional probe:changedCount:enabled:ratio:  v@:@qBd
//   required probeDidFinish:                    v@:@
//   optional probeCodes:                        v@:*cCsSiIlLQf{CGPoint=dd}^i#
void registerInvocationProbes();
