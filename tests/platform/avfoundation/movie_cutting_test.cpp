// The camera picker's movie cut, through UIKit's front of the media module: longer movies cut at
// the length without re-encoding in their own container, shorter ones copied as they are, and
// the failures that leave nothing behind.

#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/objc/named_call.h"
#include "platform/uikit/media_module.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

using Path = std::filesystem::path;
using uikit::media_module::copyMovieCutAt;

std::string bytesOf(Path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// The file's brand, from its "ftyp" box: "isom" for what was written as MP4, "qt  " for a
// QuickTime movie.
std::string brandOf(Path const& path) { return bytesOf(path).substr(8, 4); }

class MovieCut : public testsupport::FreshProcessFixture {
protected:
    MovieCut() { avfoundation::registerAVFoundationClasses(); }

    // 64 x 48 at 10 frames a second, with sound, on its side as a phone's portrait video.
    Path clip(std::string const& name, int frames)
    {
        auto const path = folder.path() / name;
        testsupport::writeClip(path, { .width = 64, .height = 48, .frameRate = 10, .frames = frames, .rotation = -90 });
        return path;
    }

    testsupport::ScratchFolder folder;
};

TEST(MediaModuleFrontOfUIKit, everyCallFitsAMethodOfTheModulesClasses)
{
    avfoundation::registerAVFoundationClasses();
    for (auto const& call : uikit::media_module::calls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
}

TEST_F(MovieCut, ALongerMovieIsCutAtTheLengthInItsOwnContainer)
{
    struct Case {
        char const* name;
        double seconds;
    } const cases[] = {
        { "clip.mp4", 1 },
        { "clip.mov", 2.5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const source = clip(c.name, 40);
        auto const cut = folder.path() / ("cut-" + std::string(c.name));
        ASSERT_TRUE(copyMovieCutAt(source.string(), cut.string(), c.seconds));
        auto const before = testsupport::probeClip(source);
        auto const after = testsupport::probeClip(cut);
        EXPECT_NEAR(before.seconds, 4, 0.11);
        EXPECT_NEAR(after.seconds, c.seconds, 0.11);
        EXPECT_NEAR(after.audioSeconds, c.seconds, 0.11);
        EXPECT_EQ(after.frames, int(c.seconds * 10));
        // Copied, not re-encoded: the same codecs, size and turn.
        EXPECT_EQ(after.videoCodec, before.videoCodec);
        EXPECT_EQ(after.audioCodec, before.audioCodec);
        EXPECT_EQ(after.width, 64);
        EXPECT_EQ(after.rotation, before.rotation);
        EXPECT_NE(after.rotation, 0);
        EXPECT_EQ(brandOf(cut), std::string(c.name).ends_with(".mov") ? "qt  " : brandOf(source));
    }
}

TEST_F(MovieCut, AMovieAtOrUnderTheLengthIsCopiedAsItIs)
{
    auto const source = clip("short.mp4", 20);
    for (double seconds : { 2.0, 2.5, 60.0 }) {
        SCOPED_TRACE(seconds);
        auto const copy = folder.path() / ("copy-" + std::to_string(seconds) + ".mp4");
        ASSERT_TRUE(copyMovieCutAt(source.string(), copy.string(), seconds));
        EXPECT_EQ(bytesOf(copy), bytesOf(source));
    }
}

// A film whose container gives no length, with a length far past its end or past what a clock
// counts: the film is kept whole.
TEST_F(MovieCut, AFilmOfUnknownLengthAskedForAHugeLengthIsKeptWhole)
{
    auto const source = folder.path() / "bare.mp4";
    testsupport::writeClip(source, { .width = 64, .height = 48, .frameRate = 10, .frames = 40, .audio = false, .container = "h264" });
    // No length: FFmpeg reads none from the container.
    ASSERT_LE(testsupport::probeClip(source).seconds, 0);
    int made = 0;
    for (double const seconds : { 1e13, 1e300, std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(seconds);
        auto const cut = folder.path() / ("cut-" + std::to_string(made++) + ".mp4");
        ASSERT_TRUE(copyMovieCutAt(source.string(), cut.string(), seconds));
        EXPECT_EQ(testsupport::probeClip(cut).frames, 40);
    }
}

TEST_F(MovieCut, WhatCannotBeCutLeavesNothingBehind)
{
    auto const movie = clip("clip.mp4", 40);
    auto const notAMovie = folder.path() / "notes.mp4";
    std::ofstream(notAMovie) << "not a movie";
    auto const taken = folder.path() / "taken.mp4";
    std::ofstream(taken) << "someone's file";
    struct Case {
        char const* name;
        Path from;
        Path to;
        double seconds;
    } const cases[] = {
        { "not a movie", notAMovie, folder.path() / "out1.mp4", 1 },
        { "a file missing", folder.path() / "missing.mp4", folder.path() / "out2.mp4", 1 },
        { "no length", movie, folder.path() / "out3.mp4", 0 },
        { "a container for no movie", movie, folder.path() / "out4.txt", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(copyMovieCutAt(c.from.string(), c.to.string(), c.seconds));
        EXPECT_FALSE(std::filesystem::exists(c.to));
    }
    // Neither a cut nor a copy replaces a file already there.
    for (double seconds : { 1.0, 10.0 }) {
        EXPECT_FALSE(copyMovieCutAt(movie.string(), taken.string(), seconds));
        EXPECT_EQ(bytesOf(taken), "someone's file");
    }
}

}
