/*
 * Defines the probe classes' methods and registers the classes and a protocol with the runtime.
 * Most InvocationProbe methods bind member functions and are given no encoding. The others are
 * plain functions cast to IMP with a hand-written type encoding, so each parameter can be recorded
 * exactly as it arrives, including codes no C++ type of the runtime encodes. The take template
 * writes the selector and the value into the probe, where the tests read them afterwards.
 * registerInvocationProbes adds ProbeDelegate only when no protocol of that name exists, so
 * repeated calls from fixtures and test environments register it once.
 */
#include "tests/bridge/invocation/invocation_probe.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/protocol.h"
#include "platform/objc/registry.h"

#include <cstdint>
#include <type_traits>

OBJC_DEFINE_CLASS(InvocationProbe)
OBJC_DEFINE_CLASS(UIAlertViewProbe)
OBJC_DEFINE_CLASS(ProbeSharedView)

namespace {

// Raw entry points, for codes that no C++ type of the runtime encodes (l, L, pointers) and to
// see each parameter exactly as it arrives.
template<class T>
void take(NSObject* self, objc::Sel selector, T value)
{
    // self is treated as an InvocationProbe because these functions are registered only on that
    // class.
    auto* probe = static_cast<InvocationProbe*>(self);
    probe->lastSelector = selector.name();
    // A pointer parameter is recorded as its integer address, since a Value holds numbers rather
    // than pointers.
    if constexpr (std::is_pointer_v<T>)
        probe->received = reinterpret_cast<std::intptr_t>(value);
    else
        probe->received = foundation::Value(value);
}

// Registered under "l@:", so the bridge reads this 32-bit result as an l return value.
std::int32_t longValue(NSObject*, objc::Sel) { return -7; }
void* pointerValue(NSObject*, objc::Sel) { return reinterpret_cast<void*>(0x1234); }
char const* cString(NSObject*, objc::Sel) { return "text"; }
// Returns the padded structure by value, to match the "{ProbeSample=dc}@:" encoding it is
// registered under.
ProbeSample sample(NSObject*, objc::Sel) { return { 2.5, 'A' }; }

void takeSample(NSObject* self, objc::Sel, ProbeSample value)
{
    static_cast<InvocationProbe*>(self)->receivedSample = value;
}

// Casts a plain function to IMP. Only the encoding passed beside it in b.method describes the real
// signature, so the function and that encoding must agree.
template<class T>
objc::IMP entry(T function)
{
    return reinterpret_cast<objc::IMP>(function);
}

}

void InvocationProbe::defineMethods(objc::ClassBuilder<InvocationProbe>& b)
{
    b.method("takeB:", "v@:B", entry(&take<bool>));
    b.method("takec:", "v@:c", entry(&take<signed char>));
    b.method("takeC:", "v@:C", entry(&take<unsigned char>));
    b.method("takes:", "v@:s", entry(&take<short>));
    b.method("takeS:", "v@:S", entry(&take<unsigned short>));
    b.method("takei:", "v@:i", entry(&take<int>));
    b.method("takeI:", "v@:I", entry(&take<unsigned>));
    b.method("takeq:", "v@:q", entry(&take<long long>));
    b.method("takeQ:", "v@:Q", entry(&take<unsigned long long>));
    b.method("takef:", "v@:f", entry(&take<float>));
    b.method("taked:", "v@:d", entry(&take<double>));
    // l and L are 32-bit parameters in our method signatures.
    b.method("takel:", "v@:l", entry(&take<std::int32_t>));
    b.method("takeL:", "v@:L", entry(&take<std::uint32_t>));
    // The "^i" parameter arrives as an int* and is recorded as its address.
    b.method("takePointer:", "v@:^i", entry(&take<int*>));

    // These methods bind member functions and pass no explicit encoding.
    b.method("takeObject:", &InvocationProbe::takeObject);
    b.method("takeSelector:", &InvocationProbe::takeSelector);
    b.method("takeRect:", &InvocationProbe::takeRect);
    b.method("takeBlock:", &InvocationProbe::takeBlock);
    b.method("takeSample:", "v@:{ProbeSample=dc}", entry(&takeSample));
    b.method("setA:b:c:", &InvocationProbe::setA);
    // title gets both a getter and a setter, while tag gets only a getter.
    b.property("title", &InvocationProbe::getTitle, &InvocationProbe::setTitle);
    b.property("tag", &InvocationProbe::getTag);
    b.method("fail", &InvocationProbe::fail);

    b.method("name", &InvocationProbe::name);
    b.method("child", &InvocationProbe::child);
    b.method("nothing", &InvocationProbe::nothing);
    b.method("count", &InvocationProbe::count);
    b.method("ratio", &InvocationProbe::ratio);
    b.method("flag", &InvocationProbe::flag);
    b.method("small", &InvocationProbe::small);
    b.method("tiny", &InvocationProbe::tiny);
    b.method("big", &InvocationProbe::big);
    b.method("bounds", &InvocationProbe::bounds);
    b.method("cString", "*@:", entry(&cString));
    b.method("longValue", "l@:", entry(&longValue));
    b.method("pointerValue", "^v@:", entry(&pointerValue));
    b.method("sample", "{ProbeSample=dc}@:", entry(&sample));

    // These are class methods, reached through the class rather than through an instance.
    b.classMethod("probeWithTag:", &InvocationProbe::probeWithTag);
    b.classMethod("sum:and:", &InvocationProbe::sum);
    b.classMethod("failClass", &InvocationProbe::failClass);
}

void InvocationProbe::fail()
{
    // Raises a named runtime exception so calls can see an instance method fail. failClass does
    // the same for a class method.
    objc::raise("NSInternalInconsistencyException", "the probe fails");
}

Ref<InvocationProbe> InvocationProbe::probeWithTag(int tag)
{
    auto probe = objc::make<InvocationProbe>();
    probe->tag = tag;
    return probe;
}

void InvocationProbe::failClass()
{
    objc::raise("NSInternalInconsistencyException", "the probe class fails");
}

void UIAlertViewProbe::defineMethods(objc::ClassBuilder<UIAlertViewProbe>& b)
{
    b.method("show", &UIAlertViewProbe::show);
}

void registerInvocationProbes()
{
    objc::registerClass<InvocationProbe>();
    objc::registerClass<UIAlertViewProbe>();
    objc::registerClass<ProbeSharedView>();
    // The check means a second registration leaves the first protocol in place.
    if (!objc::protocolNamed("ProbeDelegate")) {
        // Each entry is a selector, its type encoding and two flags. The header lists
        // probeDidFinish: as the required method and the other two as optional.
        objc::registerProtocol(objc::Protocol::create("ProbeDelegate", {
            { objc::Sel("probe:changedCount:enabled:ratio:"), "v@:@qBd", false, true },
            { objc::Sel("probeDidFinish:"), "v@:@", true, true },
            { objc::Sel("probeCodes:"), "v@:*cCsSiIlLQf{CGPoint=dd}^i#", false, true },
        }));
    }
}
