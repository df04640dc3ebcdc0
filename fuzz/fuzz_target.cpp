/*
 * Keeps the fuzz target registry. Static Registration objects fill entries by name, so a target's
 * run and seeds functions, registered separately, land in the same entry. failed() passes a broken
 * check to the current handler, together with the name set by setCurrentTarget().
 */
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {

std::vector<Target>& registry()
{
    // A function-local static, so registrations made from other files' static initializers find it
    // built whatever the initialization order.
    static std::vector<Target> all;
    return all;
}

Target& entryNamed(char const* name)
{
    auto& all = registry();
    auto found = std::find_if(all.begin(), all.end(), [&](Target const& t) { return std::strcmp(t.name, name) == 0; });
    if (found != all.end())
        return *found;
    all.push_back({ name, nullptr, nullptr });
    return all.back();
}

void stopOnFailure(char const* target, char const* check, char const* file, int line)
{
    std::fprintf(stderr, "fuzz target %s: check failed at %s:%d: %s\n", target, file, line, check);
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
}

FailureHandler failureHandler = stopOnFailure;
char const* currentTarget = "?";

}

std::vector<Target> const& targets()
{
    auto& all = registry();
    // Sorted on each call, which gives name order for listing and lookup.
    std::sort(all.begin(), all.end(), [](Target const& a, Target const& b) { return std::strcmp(a.name, b.name) < 0; });
    return all;
}

Target const* targetNamed(std::string_view name)
{
    for (auto const& target : targets()) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

Registration::Registration(char const* name, void (*run)(Input)) { entryNamed(name).run = run; }
Registration::Registration(char const* name, std::vector<Bytes> (*seeds)()) { entryNamed(name).seeds = seeds; }

void setFailureHandler(FailureHandler handler) { failureHandler = handler; }
void setCurrentTarget(char const* name) { currentTarget = name; }
void failed(char const* check, char const* file, int line) { failureHandler(currentTarget, check, file, line); }

}
