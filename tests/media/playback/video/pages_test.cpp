// Players belong to the page that made them and to the window their view was placed in: when
// either closes, its players go at once with whatever work they had queued, nothing more
// reaches that page, and the other pages' players and listeners carry on.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/objc/send.h"
#include "platform/objc/weak.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/tmb_app_window_stack.h"

namespace videotest {
namespace {

class PlayerPages : public VideoFixture {
protected:
    // A player, its native view and the player view that view carries, held weakly.
    struct Held {
        Weak<H5VideoContext> context;
        Weak<H5VideoPlayView> view;
        Weak<VideoPlayView> playView;

        bool gone() const { return !context.lock() && !view.lock() && !playView.lock(); }
    };
    static Held hold(Ref<H5VideoContext> const& player)
    {
        return { player, player->videoPlayView(), player->videoPlayView()->playView() };
    }
    // A time update posted for the next turn.
    static void postTimeUpdate(H5VideoContext& player) { player.playerViewTimeUpdate(player.videoPlayView(), 1, 2); }

    void closePage(TMBFrameAnimation animation) { app.app()->appWindow()->closeFrame(page, std::move(animation)); }
    // Past the bar's hiding and the end of the closing animation.
    void advancePastAllThatWasQueued()
    {
        loop.advance(VideoPlayView::kBarHideDelay + 1);
        app.runUntilIdle();
    }

    Ref<TMBCoreAppFrame> page = app.openFrame("", "second");
};

TEST_F(PlayerPages, AClosingPageFreesItsPlayersAtOnceWithTheirQueuedWorkAndTheOtherPagePlaysOn)
{
    auto mine = create("p", Value::dictionary({ { "controls", true } }));
    listen("p", { "timeupdate", "controlstoggle" });
    auto const src = clip("two.mp4");
    for (char const* id : { "posting", "hiding", "seeking" }) {
        create(id, Value::dictionary({ { "src", src }, { "controls", true } }), {}, page.get());
        listen(id, { "timeupdate", "controlstoggle", "play" }, page.get());
    }
    // Work each of the page's players has queued when the page closes: a seek deferred until
    // it plays, the bar's hiding with its event, posted time updates.
    act("seek", "seeking", 1.5, page.get());
    ASSERT_TRUE(playView("seeking", page.get())->hasDeferredSeek());
    playView("hiding", page.get())->showBar();
    postTimeUpdate(*context("posting", page.get()));
    // The main page's player has the same queued.
    mine->playerViewTimeUpdate(mine->videoPlayView(), 1, 2);
    mine->videoPlayView()->playView()->showBar();
    std::vector<Held> theirs;
    for (char const* id : { "posting", "hiding", "seeking" })
        theirs.push_back(hold(context(id, page.get())));
    Weak<TGVideo> theirPlugin = plugin(page.get());
    auto const heardBefore = resultsIn(*page).size();

    // Animated: the page's plugin lives on until the animation ends.
    closePage({ "pop-out", 3 });
    for (auto const& held : theirs)
        EXPECT_TRUE(held.gone());
    EXPECT_TRUE(theirPlugin.lock());

    advancePastAllThatWasQueued();
    EXPECT_FALSE(theirPlugin.lock());
    EXPECT_EQ(resultsIn(*page).size(), heardBefore);
    // The main page heard its own player's update, and its bar show and hide again.
    EXPECT_EQ(events("p"), (std::vector<std::string> { "timeupdate", "controlstoggle", "controlstoggle" }));
    EXPECT_EQ(lastDetail("p", "controlstoggle"), Value::dictionary({ { "show", false } }));
    EXPECT_EQ(plugin()->playerCount(), 1u);
    EXPECT_FALSE(mine->videoPlayView()->playView()->isDestroyed());
}

TEST_F(PlayerPages, AListenerGoesWithThePageThatRegisteredItAndThePlayerPlaysOn)
{
    auto mine = create("p", Value::dictionary({ { "controls", true } }));
    listen("p", { "timeupdate" });
    // A registration in the name of the other page, as a call forwarded from it comes.
    objc::send(plugin(), "VideoPlayer_addEventListener:", TGMethod::create(Value::Array { "p", "pause", "theirs" }, page->frameID()));
    mine->playerViewPause(mine->videoPlayView());
    app.runUntilIdle();
    ASSERT_EQ(results("theirs", page.get()).size(), 1u) << "an event goes to the page that listens";

    mine->playerViewPause(mine->videoPlayView());
    postTimeUpdate(*mine);
    closePage({});
    advancePastAllThatWasQueued();
    EXPECT_EQ(results("theirs", page.get()).size(), 1u);
    EXPECT_FALSE(mine->listeners().listensTo("pause"));
    EXPECT_EQ(count("p", "timeupdate"), 1u);
    EXPECT_FALSE(mine->videoPlayView()->playView()->isDestroyed());
}

TEST_F(PlayerPages, APlayerPlacedInAnotherWindowIsClosedWithThatWindow)
{
    auto placed = create("placed", Value::dictionary({ { "controls", true } }), "placed");
    listen("placed", { "timeupdate", "controlstoggle" });
    auto stays = create("stays", Value::dictionary({ { "controls", true } }));
    listen("stays", { "timeupdate" });
    // Where the windows plugin puts it: into the other page, and kept by the app's window.
    auto stack = app.app()->appWindow();
    page->appendNView(placed->videoPlayView(), "placed");
    stack->appendNView(placed->videoPlayView(), "kept");
    placed->videoPlayView()->playView()->showBar();
    postTimeUpdate(*placed);
    postTimeUpdate(*stays);
    auto const held = hold(placed);
    placed = nullptr;

    closePage({ "pop-out", 3 });
    EXPECT_FALSE(held.context.lock()) << "the player's own plugin lives on, and lets it go";
    EXPECT_TRUE(held.playView.lock()->isDestroyed());
    EXPECT_EQ(stack->getNativeViewById("kept"), nullptr);

    page = nullptr;
    advancePastAllThatWasQueued();
    EXPECT_TRUE(held.gone()) << "the window that held the view went";
    EXPECT_TRUE(events("placed").empty());
    EXPECT_EQ(count("stays", "timeupdate"), 1u);
    EXPECT_EQ(plugin()->playerCount(), 1u);
}

}
}
