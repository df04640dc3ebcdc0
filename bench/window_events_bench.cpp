// Window events: N frames whose pages each register M listeners, then K posts of one event of
// one window. Listeners either all listen to the posted event or sit on another event beside
// one listener of the posted one; a post's cost should follow the posted event's listeners only.

#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/app/tmb_core_app.h"
#include "ui/register_ui_classes.h"
#include "ui/window/tg_ui.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each iteration posts this many times before one run of the loop, so delivery of all posts is
// batched and items processed count posts.
constexpr int kPosts = 50;

void BM_WindowEventPosts(benchmark::State& state)
{
    // The arguments come from ArgsProduct below: frames 1 or 8, listeners 1, 16 or 64, on_posted 1
    // or 0.
    int const frames = static_cast<int>(state.range(0));
    int const listeners = static_cast<int>(state.range(1));
    bool const onPostedEvent = state.range(2) != 0;

    // The virtual clock and loop are made main before the app exists; they are cleared only after
    // the inner block, so the app is destroyed while its loop is still main.
    auto clock = std::make_shared<dispatch::VirtualClock>();
    dispatch::MainLoop loop { clock };
    dispatch::MainLoop::setMain(&loop);
    ui::registerUiClasses();
    {
        runtime::testing::TestApp app({ .plugins = { { "UI", "TGUI" } } });
        // The window frame whose show notification every post names.
        auto target = app.app()->appWindow()->createFrame("target", TMBCoreAppFrameKindWindow);
        std::vector<Ref<TMBCoreAppFrame>> pages;
        for (int i = 0; i < frames; ++i)
            pages.push_back(app.openFrame("var page = " + std::to_string(i) + ";", "page-" + std::to_string(i)));
        for (auto const& page : pages) {
            target->callBackHash().set(page->frameID(), "cb");
            auto plugin = objc::ref_cast<TGUI>(page->pluginHost().pluginNamed("UI").value());
            // Adds one listener, executed as this page, on the "target" frame for the given event.
            auto listen = [&](char const* event) {
                plugin->execMethod(TGMethod::create({ "UI", "addEventListener", foundation::Value::array({ "target",
                    foundation::Value::array({ event }) }) }, page->frameID()));
            };
            // Off the posted event, M listeners sit on "hide" and one on "show", so each page
            // still gets exactly one delivery per post: with 8 frames and 64 listeners that is 8
            // deliveries against 512.
            for (int i = 0; i < listeners; ++i)
                listen(onPostedEvent ? "show" : "hide");
            if (!onPostedEvent)
                listen("show");
        }
        auto& center = foundation::NSNotificationCenter::defaultCenter();
        for (auto _ : state) {
            for (int i = 0; i < kPosts; ++i)
                center.post(TMBCoreAppFrameShowNotificationKey, target);
            app.runUntilIdle();
            // Clearing the recorder keeps the kept records from growing across iterations.
            app.recorder().clear();
        }
        state.SetItemsProcessed(state.iterations() * kPosts);
        // Derived from the setup, not measured: frames times the posted event's listeners per
        // page.
        state.counters["delivered_per_post"] = frames * (onPostedEvent ? listeners : 1);
    }
    dispatch::MainLoop::setMain(nullptr);
}

BENCHMARK(BM_WindowEventPosts)
    ->ArgNames({ "frames", "listeners", "on_posted" })
    ->ArgsProduct({ { 1, 8 }, { 1, 16, 64 }, { 1, 0 } })
    ->Unit(benchmark::kMicrosecond);

}
