/*
 * Runs one app folder from start to end. It parses the options, reads the manifest and device
 * entry, registers the classes, sets up the device, sandbox and bundle, and starts the page engine
 * when it is chosen. It then drives the app on a main loop whose IdleClock quits it once nothing
 * is left to do. Every set-up failure is reported on stderr and answered with status 2 before the
 * loop exists. After the loop, the clock, the display and the child processes are let go in that
 * order.
 */
#include "host/host_run.h"

#include "app/app_main.h"
#include "host/app_sandbox.h"
#include "host/child_processes.h"
#include "host/console_printer.h"
#include "host/device/app_device_entry.h"
#include "host/device_notifications.h"
#include "host/device_setup.h"
#include "host/idle_clock.h"
#include "host/launch_page_watch.h"
#include "host/loadable_module.h"
#include "host/page_engine_module.h"
#include "host/register_all_classes.h"
#include "host/run_bundle.h"
#include "host/run_watchdog.h"
#include "host/scripted_user.h"
#include "host/termination_signals.h"
#include "host/window_screenshot.h"
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/uikit/ui_application.h"
#include "runtime/app/app_manifest.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/web/tmb_web_engine.h"

#include <cstdio>
#include <exception>
#include <span>
#include <string>

// Linked into sanitizer builds only (host/CMakeLists.txt); elsewhere it is the module's.
extern "C" bool vexaStartPageEngine(host::PageEngineStart*, std::string*) __attribute__((weak));

namespace host {

namespace {

// Status 2 covers set-up problems, unreadable options and a launch page that fails to load; 1
// covers an escaped exception or an unsaved screenshot; 3 covers a failed user step.
constexpr int kSetUpFailedStatus = 2;
constexpr int kFailedStatus = 1;
constexpr int kUserFailedStatus = 3;

void report(std::string const& message) { std::fprintf(stderr, "vexa-shell: %s\n", message.c_str()); }

foundation::ErrorOr<PageEngineStart> startPageEngine()
{
    // The weak symbol's address is non-null only where it is linked in. Otherwise the entry is
    // looked up in the page engine module, and a null result there fails the start.
    auto start = &vexaStartPageEngine ? &vexaStartPageEngine
                                      : reinterpret_cast<StartPageEngine>(moduleEntry(kPageEngineModule, kPageEngineEntry));
    if (!start)
        return foundation::Error { "VexaShell", 1, std::string("the page engine module cannot be loaded") };
    PageEngineStart started;
    std::string failure;
    // The entry fills started on success; when it answers false, failure holds the reason.
    if (!start(&started, &failure))
        return foundation::Error { "VexaShell", 1, failure };
    return started;
}

// The application's end as on a phone, then whatever that left queued.
void endApplication(dispatch::MainLoop& loop)
{
    // The first idle run handles what termination queued on the main loop. Draining the global
    // queues can post more work back, and the second run handles that.
    uikit::UIApplication::sharedApplication()->simulateTermination();
    loop.runUntilIdle();
    dispatch::drainGlobalQueues();
    loop.runUntilIdle();
}

foundation::ErrorOr<void> saveScreenshot(std::filesystem::path const& file)
{
    TMBWebEngine::refreshSnapshots();
    return saveWindowScreenshot(file);
}

// The device's user, started with the application; null without steps.
std::shared_ptr<ScriptedUser> startUser(std::vector<UserStep> steps, dispatch::MainLoop& loop)
{
    // No steps means no user, and the null pointer is harmless to runLoop.
    if (steps.empty())
        return nullptr;
    auto user = ScriptedUser::create(std::move(steps),
        {
            .say =
                [](std::string const& line) {
                    std::fprintf(stdout, "%s\n", line.c_str());
                    std::fflush(stdout);
                },
            .screenshot = &saveScreenshot,
            .onFailed =
                [&loop](std::string const& why) {
                    report(why);
                    loop.quit(kUserFailedStatus);
                },
            .onDone = nullptr,
        });
    user->start();
    return user;
}

int runLoop(HostOptions const& options, std::vector<UserStep> steps, std::string const& launch, int argc, char** argv,
    dispatch::MainLoop& loop, RunWatchdog& watchdog)
{
    // Queued behind what the pages asked for before they left, so that still happens.
    TMBWebEngine::setExitHandler([&loop](int code) { loop.post([&loop, code] { loop.quit(code); }); });
    auto user = startUser(std::move(steps), loop);
    int status;
    {
        // The watch exists only while appMain runs, and a launch page failure quits the loop with
        // 2.
        LaunchPageWatch launchPage([&](std::string const& why) {
            report("cannot load the launch page " + launch + ": " + why);
            loop.quit(kSetUpFailedStatus);
        });
        startRemoteDeliveries();
        // appMain's return value is the loop's status; an exception escaping it is reported and
        // becomes 1.
        try {
            status = app::appMain(argc, argv);
        } catch (std::exception const& exception) {
            report(exception.what());
            status = kFailedStatus;
        }
    }
    // Cleared once appMain has returned, so a late exit request from the pages posts nothing more
    // to the loop.
    TMBWebEngine::setExitHandler(nullptr);
    // The run is over: transfers under way are left unanswered with the app.
    dispatch::cancelBackgroundWork();
    // Releasing the user here stops its steps before the screenshot is taken and the application
    // ends.
    user = nullptr;
    if (options.screenshotFile) {
        if (auto saved = saveScreenshot(*options.screenshotFile); !saved) {
            report("cannot save the screenshot " + options.screenshotFile->string() + ": " + saved.error().message);
            // A screenshot failure only replaces a successful status; an earlier failure code is
            // kept.
            if (status == 0)
                status = kFailedStatus;
        }
    }
    // Once the watchdog has fired, kTimeoutStatus replaces whatever appMain answered. It is
    // checked again after endApplication because the limit keeps running through the end.
    watchdog.ending(watchdog.fired() ? kTimeoutStatus : status);
    endApplication(loop);
    return watchdog.fired() ? kTimeoutStatus : status;
}

}

int hostMain(int argc, char** argv)
{
    // argv[0] is skipped, and an argc of zero gives an empty span instead of a negative size.
    auto options = parseHostOptions(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    if (!options) {
        // The message is followed by the full usage line.
        std::fprintf(stderr, "vexa-shell: %s\n%s\n", options.error().message.c_str(), kUsage);
        return kSetUpFailedStatus;
    }
    return runHost(*options, argc, argv);
}

int runHost(HostOptions const& options, int argc, char** argv)
{
    auto manifest = runtime::AppManifest::read(options.appFolder);
    if (!manifest) {
        report("cannot run " + options.appFolder.string() + ": " + manifest.error().message);
        return kSetUpFailedStatus;
    }
    auto device = runtime::AppDeviceEntry::parse(manifest->device);
    if (!device) {
        report("cannot run " + options.appFolder.string() + ": " + device.error().message);
        return kSetUpFailedStatus;
    }
    // The classes are registered before the device set-up, which works on them.
    registerAllClasses();
    auto steps = setUpDevice(options, *device);
    if (!steps) {
        report(steps.error().message);
        return kSetUpFailedStatus;
    }
    // Without --sandbox the default root is used, with one sandbox per manifest id.
    auto sandbox = installAppSandbox(options.sandboxRoot.value_or(defaultSandboxRoot()), manifest->id);
    if (!sandbox) {
        report(sandbox.error().message);
        return kSetUpFailedStatus;
    }
    auto bundle = RunBundle::create(options.appFolder, *manifest);
    if (!bundle) {
        report(bundle.error().message);
        return kSetUpFailedStatus;
    }

    std::shared_ptr<void> display;
    // The real clock serves without the page engine; the page engine supplies its own clock and a
    // display that must stay alive for the run.
    std::shared_ptr<dispatch::Clock> waits = std::make_shared<dispatch::RealClock>();
    if (options.engine == HostOptions::Engine::page) {
        auto started = startPageEngine();
        if (!started) {
            report(started.error().message);
            return kSetUpFailedStatus;
        }
        display = started->display;
        waits = started->clock;
    }

    // The limit holds until the run has ended: drawing the screenshot and the end can be stuck as
    // well as the loop, and so can a worker the end waits for.
    RunWatchdog watchdog(options.timeoutSeconds);
    ConsolePrinter console;
    dispatch::MainLoop* running = nullptr;
    // The idle handler quits the loop with 0. running is set as soon as the loop is built, before
    // runLoop starts it.
    auto clock = std::make_shared<IdleClock>([&running] { running->quit(0); }, waits);
    int status;
    {
        dispatch::MainLoop loop(clock);
        running = &loop;
        // The loop becomes the main loop before the signal handlers and the run, and stops being
        // it before it is destroyed.
        dispatch::MainLoop::setMain(&loop);
        TerminationSignals signals(loop);
        watchdog.setLoop(&loop);
        status = runLoop(options, std::move(*steps), manifest->launch, argc, argv, loop, watchdog);
        // The watchdog, the shared application and the main loop pointer all let go of the loop
        // before it is destroyed at the end of this block.
        watchdog.setLoop(nullptr);
        uikit::resetSharedApplication();
        dispatch::MainLoop::setMain(nullptr);
    }
    // Nothing the run started is left for another process to reap: the display server ends in
    // its order, then the page processes.
    clock = nullptr;
    display = nullptr;
    // Runs after the display is released, as the comment above orders.
    endChildProcesses();
    return status;
}

}
