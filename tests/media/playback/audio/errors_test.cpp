/*
 * Checks how player failures reach a page. It covers codes stored while resolving or converting a
 * source, items that fail, errors from unmapped domains, calls with too few parameters, and a web
 * playlist that names a local file. Most failures are checked on two paths: the error listener,
 * whose message pairs the code with the plugin's text for it, and a play callback answered with
 * status 2 and the same code.
 */
#include "tests/media/playback/audio/audio_fixture.h"

#include "tests/support/held_background_work.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/refusing_port.h"

#include <fstream>

namespace audiotest {
namespace {

using Errors = AudioFixture;

// Writes raw bytes, used to make files that are named like sound but cannot be read as sound.
void write(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The message an error listener must receive: the code plus the plugin's own text for that code,
// so the test does not fix the wording.
Value errorEvent(std::int64_t code, TGAudio& plugin)
{
    return Value::dictionary({ { "code", code }, { "message", plugin.errorMsgWithCode(code) } });
}

// Failures found while resolving the source: stored, answered to a later "error" listener at
// once and to a later play.
TEST_F(Errors, ResolutionFailuresAreStoredForLaterListenersAndPlays)
{
    write(www() / "broken.amr", "#!AMR\n\x48garbage");
    struct Row {
        char const* src;
        std::int64_t code;
    };
    // Each source comes with its expected code: a missing file gives -4, while a path that climbs
    // out of the folder and an unreadable AMR file both give -5.
    for (auto const& row : { Row { "_www/missing.mp3", -4 }, Row { "_www/../../../outside.mp3", -5 }, Row { "_www/broken.amr", -5 } }) {
        SCOPED_TRACE(row.src);
        // Clearing the recorder keeps each row's results apart, since every row reuses the same
        // player id and callback ids.
        app.recorder().clear();
        create("p", Value::dictionary({ { "src", row.src } }));
        ASSERT_TRUE(runUntil([&] { return context("p")->loadError() != 0; }));
        EXPECT_EQ(context("p")->loadError(), row.code);

        // The listener is added after the failure was stored, yet it hears the failure at once,
        // with status 1 and a kept callback.
        listen("p", { "error" });
        auto const heard = results("p.error");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].message(), errorEvent(row.code, *plugin()));
        EXPECT_EQ(heard[0].status(), 1);
        EXPECT_TRUE(heard[0].keepCallback());

        // A play asked after the failure is answered once, with status 2 and the same code.
        exec("play", Value::array({ "p", "cb" }));
        auto const answered = results("cb");
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].status(), 2);
        EXPECT_EQ(answered[0].message()["code"], Value(row.code));
    }
}

// A play asked while the AMR file is being converted waits for it: a failed conversion answers it.
TEST_F(Errors, APlayWaitingForAConversionHearsItsFailure)
{
    write(www() / "broken.amr", "#!AMR\n\x48garbage");
    // Holds background work, so the AMR conversion does not run until letRun and the play is asked
    // while the conversion is still pending.
    testsupport::HeldBackgroundWork held;
    create("p", Value::dictionary({ { "src", "_www/broken.amr" } }));
    listen("p", { "error" });
    exec("play", Value::array({ "p", "cb" }));
    EXPECT_TRUE(results("cb").empty()) << "the conversion has not run";

    // Letting the conversion run and draining the loop delivers its failure both to the waiting
    // play and to the listener.
    held.letRun();
    app.runUntilIdle();
    auto const answered = results("cb");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].status(), 2);
    EXPECT_EQ(answered[0].message()["code"], Value(-5));
    ASSERT_EQ(results("p.error").size(), 1u);
    EXPECT_EQ(results("p.error")[0].message(), errorEvent(-5, *plugin()));
}

// Whether the item fails before or after the play, the play is answered.
TEST_F(Errors, ItemsThatFailAnswerThePlayCallbackAndTheListenerByDomain)
{
    write(www() / "text.mp3", "this is no sound at all, only text in a file named like one\n");
    testsupport::RefusingPort refused;
    struct Row {
        std::string src;
        std::int64_t code;
    };
    // A text file named like an MP3 fails as -5, and a port that refuses connections fails as -6.
    for (auto const& row : { Row { "_www/text.mp3", -5 }, Row { refused.url("/tone.mp3"), -6 } }) {
        SCOPED_TRACE(row.src);
        app.recorder().clear();
        // The source comes after the listeners: a failure found at once is heard too.
        create("p", Value::dictionary({}));
        listen("p", { "error", "canplay" });
        exec("setStyles", Value::array({ "p", Value::dictionary({ { "src", row.src } }) }));
        exec("play", Value::array({ "p", "cb" }));
        ASSERT_TRUE(heard("p", "error"));
        EXPECT_EQ(results("p.error")[0].message(), errorEvent(row.code, *plugin()));
        auto const answered = results("cb");
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].status(), 2);
        EXPECT_EQ(answered[0].message()["code"], Value(row.code));
        // A failed item never becomes playable, so canplay is never sent.
        EXPECT_EQ(count("p", "canplay"), 0u);

        // A play asked for once the item has failed is answered too.
        exec("play", Value::array({ "p", "again" }));
        auto const again = results("again");
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].status(), 2);
        EXPECT_EQ(again[0].message()["code"], Value(row.code));
    }
}

TEST_F(Errors, AFailureInAnotherDomainIsMinus99AndPlayWithoutAPlayerToo)
{
    create("p", Value::dictionary({ { "src", tone("tone.wav") } }));
    listen("p", { "error" });
    exec("play", Value::array({ "p", "cb" }));
    ASSERT_TRUE(item("p"));
    // An error from a domain the plugin does not map, set on the item directly, is reported as -99
    // to the listener and to the play asked before it.
    item("p")->simulateFailure({ "NSOSStatusErrorDomain", -12345, "the decoder went away" });
    EXPECT_EQ(results("p.error")[0].message(), errorEvent(-99, *plugin()));
    EXPECT_EQ(results("cb").back().message()["code"], Value(-99));

    // A play for an id with no player is answered too, also with -99.
    exec("play", Value::array({ "nobody", "cb2" }));
    ASSERT_EQ(results("cb2").size(), 1u);
    EXPECT_EQ(results("cb2")[0].message()["code"], Value(-99));
}

// Targets given too few parameters do nothing, not even the answers a full call gives.
TEST_F(Errors, TooFewParametersDoNothing)
{
    // Each call after the first lacks a parameter it needs, so no result of any kind may reach the
    // page. Only the complete two-parameter category call changes the category, and the later
    // one-parameter call leaves it as ambient.
    create("p", Value::dictionary({ { "src", "_www/missing.wav" } }));
    exec("setSessionCategory", Value::array({ 0, "ambient" }));
    exec("play", Value::array({ "nobody" }));
    exec("addEventListener", Value::array({ "p", "error" }));
    exec("setSessionCategory", Value::array({ "playback" }));
    exec("seekTo", Value::array({ "p" }));
    exec("play", Value());
    app.runUntilIdle();
    EXPECT_TRUE(app.recorder().results().empty());
    EXPECT_EQ(plugin()->catType(), "ambient");
}

// A web playlist that names a local file cannot make the player read it.
TEST_F(Errors, AWebSourceCannotReachLocalFiles)
{
    auto const local = www() / "secret.wav";
    ASSERT_TRUE(testsupport::writeWavTone(local, {}));
    std::string const playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + local.string() + "\n#EXT-X-ENDLIST\n";
    testsupport::LoopbackHttpServer server({ { "/list.m3u8", { playlist.begin(), playlist.end() } } });

    create("p", Value::dictionary({ { "src", server.url("/list.m3u8") } }));
    listen("p", { "error", "canplay" });
    exec("play", Value::array({ "p", "cb" }));
    ASSERT_TRUE(heard("p", "error"));
    EXPECT_EQ(count("p", "canplay"), 0u);
    EXPECT_EQ(item("p")->loadedSeconds(), 0);
}

}
}
