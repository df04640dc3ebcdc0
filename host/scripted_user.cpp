/*
 * Drives the scripted user's steps as a chain of tasks on the main loop. Each step waits out its
 * "after" delay, then polls every 5 ms until its wait holds or its timeout passes, and then acts.
 * finishStep moves to the next step, and beginStep calls onDone after the last one. Queued tasks
 * hold the user weakly and do nothing once it has failed. Console lines collect in m_printed for
 * "printed" waits.
 */
#include "host/scripted_user.h"

#include "host/user_targets.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_finger.h"
#include "platform/uikit/ui_view.h"
#include "runtime/web/tmb_web_content_view.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// How often a wait looks at the screen again.
constexpr double kPollSeconds = 0.005;

// Formats a point for failure messages; for example, (10, 20.5).
std::string pointText(CGPoint point)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", point.x, point.y);
    return text;
}

// Walks up from the hit view through its superviews; any TMBWebContentView on the way counts as a
// web view.
bool onWebView(uikit::FingerHit const& hit)
{
    for (auto view = hit.view; view; view = view->superview()) {
        if (dynamic_cast<TMBWebContentView*>(view.get()))
            return true;
    }
    return false;
}

}

std::shared_ptr<ScriptedUser> ScriptedUser::create(std::vector<UserStep> steps, Hooks hooks)
{
    // The constructor is private, so every user is owned by a shared_ptr, which weak_from_this in
    // queued tasks needs. The observer added here with the raw pointer is removed in the
    // destructor.
    std::shared_ptr<ScriptedUser> user(new ScriptedUser(std::move(steps), std::move(hooks)));
    runtime::addBridgeObserver(user.get());
    return user;
}

ScriptedUser::ScriptedUser(std::vector<UserStep> steps, Hooks hooks)
    : m_steps(std::move(steps))
    , m_hooks(std::move(hooks))
{
}

ScriptedUser::~ScriptedUser() { runtime::removeBridgeObserver(this); }

void ScriptedUser::start() { beginStep(); }

void ScriptedUser::consoleLine(runtime::ConsoleLine const& line) { m_printed.push_back(line.text); }

void ScriptedUser::later(double seconds, void (ScriptedUser::*work)())
{
    // The task holds only a weak pointer, so the tasks of a destroyed user do nothing, and a
    // failed user runs no more work.
    dispatch::MainLoop::main().postDelayed(seconds, [weak = weak_from_this(), work] {
        if (auto user = weak.lock(); user && !user->m_failed)
            (user.get()->*work)();
    });
}

void ScriptedUser::beginStep()
{
    // Past the last step, the user reports done. With no steps at all, start calls onDone at once.
    if (m_current == m_steps.size()) {
        if (m_hooks.onDone)
            m_hooks.onDone();
        return;
    }
    // Even an "after" of zero goes through the loop, so a step never starts inside the call that
    // ended the previous one.
    later(step().after, &ScriptedUser::beginWait);
}

void ScriptedUser::beginWait()
{
    // The timeout counts from the end of the "after" delay, on the loop's clock. For example,
    // after 1 and timeout 3 fail about 4 s after the previous step ended.
    m_waitDeadline = dispatch::MainLoop::main().now() + step().timeout;
    poll();
}

void ScriptedUser::poll()
{
    // This is checked before the deadline, so a wait that holds on its first look acts even with a
    // zero timeout.
    if (waitHolds()) {
        act();
        return;
    }
    if (dispatch::MainLoop::main().now() >= m_waitDeadline) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", step().timeout);
        fail("timed out after " + std::string(seconds) + " s waiting for " + waitDescription());
        return;
    }
    later(kPollSeconds, &ScriptedUser::poll);
}

bool ScriptedUser::waitHolds() const
{
    auto const& until = step().until;
    switch (until.kind) {
    case UserWait::Kind::none:
        return true;
    case UserWait::Kind::shows:
        return findShownText(until.text, std::nullopt).has_value();
    case UserWait::Kind::gone:
        // Gone holds as soon as no shown view has the text, including when the text never showed.
        return !findShownText(until.text, std::nullopt);
    case UserWait::Kind::screen:
        return topControllerIs(until.text);
    case UserWait::Kind::prompt: {
        auto const prompts = foundation::DevicePermissions::shared().prompts();
        return std::find(prompts.begin(), prompts.end(), until.text) != prompts.end();
    }
    case UserWait::Kind::printed:
        // Only lines printed since the previous step ended count here.
        return std::find(m_printed.begin(), m_printed.end(), until.text) != m_printed.end();
    }
    return false;
}

std::string ScriptedUser::waitDescription() const
{
    auto const& until = step().until;
    switch (until.kind) {
    case UserWait::Kind::none:
        break;
    case UserWait::Kind::shows:
        return "the text \"" + until.text + "\"";
    case UserWait::Kind::gone:
        return "the text \"" + until.text + "\" to go";
    case UserWait::Kind::screen:
        return "a " + until.text + " on top";
    case UserWait::Kind::prompt:
        return "the \"" + until.text + "\" prompt";
    case UserWait::Kind::printed:
        return "the line \"" + until.text + "\"";
    }
    // Reached for kind none only, which poll never asks about, because that wait holds at once.
    return "nothing";
}

void ScriptedUser::act()
{
    using Action = UserStep::Action;
    // Tap, long press, swipe and background finish their steps themselves, some of them later. The
    // other actions go on to finishStep below.
    auto const& current = step();
    switch (current.action) {
    case Action::tap:
    case Action::longPress:
        touch();
        return;
    case Action::swipe:
        swipe();
        return;
    case Action::answer:
        if (!foundation::DevicePermissions::shared().answer(current.text, current.answer)) {
            fail("no \"" + current.text + "\" prompt is shown");
            return;
        }
        break;
    case Action::screenshot:
        if (auto saved = m_hooks.screenshot(current.text); !saved) {
            fail("cannot save the screenshot " + current.text + ": " + saved.error().message);
            return;
        }
        break;
    case Action::background:
        uikit::UIApplication::sharedApplication()->simulateEnterBackground();
        // The foreground returns after the step's seconds, and only then does the step finish. A
        // user that failed or was destroyed leaves the app in the background.
        dispatch::MainLoop::main().postDelayed(current.seconds, [weak = weak_from_this()] {
            auto user = weak.lock();
            if (!user || user->m_failed)
                return;
            uikit::UIApplication::sharedApplication()->simulateEnterForeground();
            user->finishStep();
        });
        return;
    case Action::rotate:
        // The interface turns with the device when the shown controller allows it, and its
        // status bar's change is posted (the device's and the interface's numbers agree).
        uikit::UIApplication::sharedApplication()->simulateRotation(current.orientation);
        break;
    case Action::say:
        m_hooks.say(current.text);
        break;
    }
    finishStep();
}

// A tap or long press on the step's target: an alert's button is pressed as such, anything
// else is touched where it shows.
void ScriptedUser::touch()
{
    auto const& target = step().target;
    // A point target is used as given; a cell or text target replaces it with where the item
    // shows.
    CGPoint point = target.point;
    switch (target.kind) {
    case UserTarget::Kind::cell: {
        std::string why;
        auto shown = findShownCell(target.item, target.section, target.at, why);
        if (!shown) {
            fail(why);
            return;
        }
        point = *shown;
        break;
    }
    case UserTarget::Kind::text: {
        auto shown = findShownText(target.text, target.index);
        if (!shown) {
            fail("no shown view has the text \"" + target.text + "\"" + (target.index ? " that many times" : ""));
            return;
        }
        // An alert's button is pressed directly, with no hit test, and the step ends with no
        // finger touch.
        if (shown->pressButton) {
            // An alert's buttons take one tap; the rest of a double tap lands on what is below.
            if (!shown->pressButton()) {
                fail("the button \"" + target.text + "\" cannot be tapped");
                return;
            }
            finishStep();
            return;
        }
        point = shown->centre;
        break;
    }
    case UserTarget::Kind::point:
        break;
    }
    auto hit = uikit::hitTestScreen(point);
    if (!hit) {
        fail("nothing on the screen at " + pointText(point));
        return;
    }
    if (onWebView(*hit)) {
        fail("the tap at " + pointText(point) + " is on a web view; taps reach native views only");
        return;
    }
    // A tap uses the step's taps as its count; a long press holds for the step's seconds.
    bool const took = step().action == UserStep::Action::tap ? uikit::tapWithFinger(*hit, static_cast<uikit::NSUInteger>(step().taps))
                                                             : uikit::pressWithFinger(*hit, step().seconds);
    if (!took) {
        fail("nothing at " + pointText(point) + " takes a " + (step().action == UserStep::Action::tap ? "tap" : "long press"));
        return;
    }
    // The step waits out the press's seconds before it finishes.
    if (step().action == UserStep::Action::longPress) {
        later(step().seconds, &ScriptedUser::finishStep);
        return;
    }
    finishStep();
}

void ScriptedUser::swipe()
{
    auto const& current = step();
    auto hit = uikit::hitTestScreen(current.from);
    if (!hit) {
        fail("nothing on the screen at " + pointText(current.from));
        return;
    }
    if (onWebView(*hit)) {
        fail("the swipe from " + pointText(current.from) + " starts on a web view; swipes reach native views only");
        return;
    }
    // The swipe finishes its step from the callback given to swipeWithFinger, which holds the user
    // weakly.
    auto const taken = uikit::swipeWithFinger(*hit, current.to, current.seconds, [weak = weak_from_this()] {
        if (auto user = weak.lock(); user && !user->m_failed)
            user->finishStep();
    });
    if (!taken)
        fail("nothing at " + pointText(current.from) + " takes a swipe");
}

void ScriptedUser::finishStep()
{
    // The printed lines are cleared so that the next step's printed wait sees only new lines.
    // beginStep checks the index even when it has passed the end.
    m_printed.clear();
    ++m_current;
    beginStep();
}

void ScriptedUser::fail(std::string const& why)
{
    // Setting m_failed stops every queued task of the user. The step number in the message counts
    // from 1.
    m_failed = true;
    if (m_hooks.onFailed)
        m_hooks.onFailed("user step " + std::to_string(m_current + 1) + ": " + why);
}

}
