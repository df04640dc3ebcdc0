// The fuzzer's entry points. One executable holds every target; the environment picks one:
//   VX_FUZZ_TARGET=NAME       the target each input goes to
//   VX_FUZZ_SEEDS_INTO=DIR    write NAME's seeds into DIR and stop (scripts/fuzz does this
//                             before each run, so seeds are made by today's fixture makers)
//   VX_FUZZ_LIST=1            print every target's name and stop
#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

fuzz::Target const* chosen = nullptr;

int writeSeeds(fuzz::Target const& target, std::filesystem::path const& folder)
{
    std::filesystem::create_directories(folder);
    if (!target.seeds)
        return 0;
    int index = 0;
    for (auto const& seed : target.seeds()) {
        char name[32];
        std::snprintf(name, sizeof name, "seed-%03d", index++);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!out)
            return 1;
    }
    return 0;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::getenv("VX_FUZZ_LIST")) {
        for (auto const& target : fuzz::targets())
            std::printf("%s\n", target.name);
        std::exit(0);
    }
    char const* name = std::getenv("VX_FUZZ_TARGET");
    chosen = name ? fuzz::targetNamed(name) : nullptr;
    if (!chosen || !chosen->run) {
        std::fprintf(stderr, "VX_FUZZ_TARGET names no target (VX_FUZZ_LIST=1 lists them)\n");
        std::exit(2);
    }
    fuzz::setCurrentTarget(chosen->name);
    if (char const* folder = std::getenv("VX_FUZZ_SEEDS_INTO"))
        std::exit(writeSeeds(*chosen, folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    chosen->run({ data, size });
    return 0;
}
