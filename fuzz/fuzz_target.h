#pragma once
// One fuzz target: a function fed arbitrary bytes that calls one reader and checks what must
// hold of its answer, with the seeds it starts from. The same target files build into the
// fuzzer (fuzz/libfuzzer_entry.cpp, in the tree scripts/fuzz configures) and into the replay
// test of the normal build (tests/fuzz), which runs every target over its seeds and its
// committed findings.
//
//     VX_FUZZ_TARGET(json) { ... input is a std::span<std::uint8_t const> ... }
//     VX_FUZZ_SEEDS(json) { return { fuzz::bytesOf("{}") }; }
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;
using Input = std::span<std::uint8_t const>;

struct Target {
    char const* name;
    void (*run)(Input);
    std::vector<Bytes> (*seeds)();
};

std::vector<Target> const& targets();
Target const* targetNamed(std::string_view name);

struct Registration {
    Registration(char const* name, void (*run)(Input));
    Registration(char const* name, std::vector<Bytes> (*seeds)());
};

// What a broken check does: the fuzzer stops with the message (a finding), the replay test
// records a failure and goes on.
using FailureHandler = void (*)(char const* target, char const* check, char const* file, int line);
void setFailureHandler(FailureHandler);
void failed(char const* check, char const* file, int line);
// The target being run, named in failure messages.
void setCurrentTarget(char const* name);

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string_view textOf(Input input)
{
    return { reinterpret_cast<char const*>(input.data()), input.size() };
}

}

#define VX_FUZZ_CHECK(condition)                                  \
    do {                                                          \
        if (!(condition))                                         \
            ::fuzz::failed(#condition, __FILE__, __LINE__);       \
    } while (false)

#define VX_FUZZ_TARGET(name)                                                       \
    static void vxFuzzRun_##name(::fuzz::Input input);                             \
    static ::fuzz::Registration const vxFuzzRunRegistration_##name { #name, vxFuzzRun_##name }; \
    static void vxFuzzRun_##name([[maybe_unused]] ::fuzz::Input input)

#define VX_FUZZ_SEEDS(name)                                                        \
    static std::vector<::fuzz::Bytes> vxFuzzSeeds_##name();                        \
    static ::fuzz::Registration const vxFuzzSeedsRegistration_##name { #name, vxFuzzSeeds_##name }; \
    static std::vector<::fuzz::Bytes> vxFuzzSeeds_##name()
