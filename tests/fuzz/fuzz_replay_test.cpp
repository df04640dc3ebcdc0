// CI never fuzzes: it runs each target over its seeds and over what fuzzing found and was
// mended (findings/TARGET/*), so the targets keep compiling and old faults stay mended.
#include "fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fuzz {
// Lets gtest print a Target parameter by its name in test names and failure messages.
void PrintTo(Target const& target, std::ostream* out) { *out << target.name; }
}

namespace {

// Installed as the fuzz failure handler, so a failed check inside a target becomes a gtest failure
// at that check's file and line, and the run goes on.
void recordFailure(char const* target, char const* check, char const* file, int line)
{
    ADD_FAILURE_AT(file, line) << "fuzz target " << target << ": " << check;
}

// The findings root comes from the VX_FUZZ_FINDINGS macro, one subfolder per target.
std::filesystem::path findingsFolder() { return VX_FUZZ_FINDINGS; }

fuzz::Bytes fileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty input.
    return fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplay : public testing::TestWithParam<fuzz::Target> {
protected:
    void SetUp() override
    {
        // Set before each target runs, so every failure names the target it came from.
        fuzz::setFailureHandler(recordFailure);
        fuzz::setCurrentTarget(GetParam().name);
    }
};

TEST_P(FuzzReplay, HoldsOverItsSeedsAndFindings)
{
    auto const& target = GetParam();
    // A target with no run function fails here instead of crashing on the calls below.
    ASSERT_NE(target.run, nullptr) << target.name << " has seeds but no function";
    if (target.seeds) {
        for (auto const& seed : target.seeds())
            target.run(seed);
    }
    auto folder = findingsFolder() / target.name;
    // With no findings folder for this target, only its seeds are replayed.
    if (!std::filesystem::is_directory(folder))
        return;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        // Names the finding file in any failure it triggers.
        SCOPED_TRACE(entry.path().string());
        auto bytes = fileBytes(entry.path());
        target.run(bytes);
    }
}

// One test per registered target, named after it.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(fuzz::targets()),
    [](testing::TestParamInfo<fuzz::Target> const& info) { return std::string(info.param.name); });

TEST(FuzzFindings, EveryFolderNamesATarget)
{
    if (!std::filesystem::is_directory(findingsFolder()))
        return;
    // Flags a findings folder whose name matches no target, since the replay above would never run
    // its files.
    for (auto const& entry : std::filesystem::directory_iterator(findingsFolder()))
        EXPECT_NE(fuzz::targetNamed(entry.path().filename().string()), nullptr) << entry.path();
}

}
