// The cost of calling a method by name: dynamic send and a libffi invocation (kept, or made for
// each call), against a direct C++ call of the same member.

#include "platform/objc/class_builder.h"
#include "platform/objc/invocation.h"
#include "platform/objc/send.h"

#include <benchmark/benchmark.h>

namespace {

class Accumulator : public NSObject {
    OBJC_CLASS(Accumulator, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Accumulator>& b) { b.method("add:", &Accumulator::add); }
    Accumulator() = default;

    [[gnu::noinline]] long add(long value)
    {
        m_total += value;
        return m_total;
    }

private:
    long m_total { 0 };
};

void directCall(benchmark::State& state)
{
    auto accumulator = objc::make<Accumulator>();
    for (auto _ : state)
        benchmark::DoNotOptimize(accumulator->add(1));
}
BENCHMARK(directCall);

void dynamicSend(benchmark::State& state)
{
    auto accumulator = objc::make<Accumulator>();
    objc::Sel sel("add:");
    for (auto _ : state)
        benchmark::DoNotOptimize(objc::send<long>(accumulator, sel, 1L));
}
BENCHMARK(dynamicSend);

void dynamicSendByName(benchmark::State& state)
{
    auto accumulator = objc::make<Accumulator>();
    for (auto _ : state)
        benchmark::DoNotOptimize(objc::send<long>(accumulator, "add:", 1L));
}
BENCHMARK(dynamicSendByName);

void libffiInvocation(benchmark::State& state)
{
    auto accumulator = objc::make<Accumulator>();
    auto invocation = objc::Invocation::forMethod(accumulator.get(), "add:");
    invocation->setArgumentValue(1L, 2);
    for (auto _ : state) {
        invocation->invoke();
        benchmark::DoNotOptimize(invocation->returnValueAs<long>());
    }
}
BENCHMARK(libffiInvocation);

// What a call costs when it builds its invocation, as reflection calls did before they kept one.
void libffiInvocationMadePerCall(benchmark::State& state)
{
    auto accumulator = objc::make<Accumulator>();
    for (auto _ : state) {
        auto invocation = objc::Invocation::forMethod(accumulator.get(), "add:");
        invocation->setArgumentValue(1L, 2);
        invocation->invoke();
        benchmark::DoNotOptimize(invocation->returnValueAs<long>());
    }
}
BENCHMARK(libffiInvocationMadePerCall);

}

OBJC_DEFINE_CLASS(Accumulator)
