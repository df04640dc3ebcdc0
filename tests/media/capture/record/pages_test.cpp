// Recordings belong to the page that started them: a page that closes ends its recordings at
// once, unanswered, and whatever was queued for them tidies its files, whether it runs while
// the page's plugin still lives or is dropped because the plugin went first.

#include "tests/media/capture/record/record_fixture.h"

#include "tests/support/held_background_work.h"

namespace recordtest {
namespace {

using RecordingPages = RecordFixture;

TEST_F(RecordingPages, AClosingPageEndsItsRecordingsAtOnceUnansweredAndLeavesTheOtherPageRecording)
{
    struct Row {
        char const* name;
        TMBFrameAnimation close;
        // The queued work runs only once the page's plugin went.
        bool heldPastThePlugin;
    };
    std::vector<Row> const rows {
        { "work runs while the closing page's plugin lives", { "pop-out", 2 }, false },
        { "work dropped with the plugin", { "none", 0 }, true },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        app.recorder().clear();
        record("ours", "ours.cb", Value::dictionary({ { "format", "wav" } }));
        auto page = app.openFrame("", std::string("second-") + (row.heldPastThePlugin ? "held" : "animated"));
        std::optional<testsupport::HeldBackgroundWork> held(std::in_place);
        for (auto const* format : { "mp3", "amr", "wav" })
            recorder("record", Value::array({ format, std::string(format) + ".cb", Value::dictionary({ { "format", format } }) }), page.get());
        Weak<TGAudio> theirs = plugin(page.get());
        std::vector<Weak<TGRecorderEntry const>> entries;
        for (auto const* id : { "mp3", "amr", "wav" })
            entries.emplace_back(plugin(page.get())->recording(id));
        loop.advance(1);
        // Stopped: its conversion waits in the queue, and it waits for its answer.
        recorder("stop", Value::array({ "amr" }), page.get());
        ASSERT_EQ(intermediates().size(), 2u);

        closePage(page, row.close);
        for (auto const& entry : entries)
            EXPECT_TRUE(entry.expired());
        if (row.heldPastThePlugin) {
            app.runUntilIdle();
            EXPECT_FALSE(theirs.lock());
        }
        held.reset();
        app.runUntilIdle();
        loop.advance(2);
        app.runUntilIdle();
        EXPECT_FALSE(theirs.lock());
        EXPECT_TRUE(resultsIn(*page).empty());
        EXPECT_TRUE(intermediates().empty());

        // The main page's recording ran on through it all.
        EXPECT_EQ(plugin()->recorderCount(), 1u);
        stop("ours");
        auto answered = answer("ours.cb");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status(), 1);
        auto sound = decoded(answered->message().asString());
        ASSERT_TRUE(sound);
        EXPECT_DOUBLE_EQ(sound->seconds(), 3);
    }
}

}
}
