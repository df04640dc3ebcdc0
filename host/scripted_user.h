#pragma once

// The device's scripted user: does its steps (user_steps.h) one after another on the main
// loop's clock (the real clock in the host, a virtual one in tests), as a person would: waits,
// then taps, presses and swipes with a finger (platform/uikit/ui_finger.h) on what the screen
// shows (user_targets.h), answers the device's permission prompts, takes screenshots, sends
// the app to the background, turns the device, says lines.
//
// A tap reaches only native views: one whose point hits a web view fails, so runs agree in
// both page engines. A step that cannot be done, or whose wait times out, ends the user with
// onFailed("user step N: ...") and nothing more is done. While steps remain, a task of the
// user's is always queued on the loop, so the run is never taken for quiet.
//
// Test face: what it says and the screenshots it takes go through the hooks.
// Threading: main thread only. Lifetime: queued work holds the user weakly; destroying it
// stops it.

#include "host/user_steps.h"
#include "platform/foundation/error.h"
#include "runtime/web/bridge_observer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class ScriptedUser final : public runtime::BridgeObserver, public std::enable_shared_from_this<ScriptedUser> {
public:
    struct Hooks {
        std::function<void(std::string const&)> say;
        std::function<foundation::ErrorOr<void>(std::filesystem::path const&)> screenshot;
        std::function<void(std::string const&)> onFailed;
        // After the last step.
        std::function<void()> onDone;
    };

    static std::shared_ptr<ScriptedUser> create(std::vector<UserStep> steps, Hooks hooks);
    ~ScriptedUser() override;
    ScriptedUser(ScriptedUser const&) = delete;
    ScriptedUser& operator=(ScriptedUser const&) = delete;

    // Queues the first step; its "after" counts from now.
    void start();

    void consoleLine(runtime::ConsoleLine const&) override;

private:
    ScriptedUser(std::vector<UserStep> steps, Hooks hooks);

    UserStep const& step() const { return m_steps[m_current]; }
    // Runs `work` on the user after `seconds`, unless it is gone or has failed.
    void later(double seconds, void (ScriptedUser::*work)());
    void beginStep();
    void beginWait();
    void poll();
    bool waitHolds() const;
    std::string waitDescription() const;
    void act();
    void touch();
    void swipe();
    void finishStep();
    void fail(std::string const& why);

    std::vector<UserStep> m_steps;
    Hooks m_hooks;
    std::size_t m_current { 0 };
    double m_waitDeadline { 0 };
    bool m_failed { false };
    // Console lines since the previous step ended.
    std::vector<std::string> m_printed;
};

}
