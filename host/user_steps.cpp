/*
 * Turns a parsed JSON array of scripted user steps into UserStep values, with one StepReader per
 * step. The reader first walks every key of the step object. It checks and stores the waiting
 * keys, "index" and "taps", and notes which single action key is present. Only after the walk does
 * it read that action's value, together with the "seconds" or "with" key the action needs. The
 * first problem ends the parse with an error naming the step's position, counted from 1.
 */
#include "host/user_steps.h"

#include <cmath>
#include <functional>
#include <map>
#include <string_view>

namespace host {

namespace {

using foundation::PermissionStatus;
using foundation::Value;

bool isNumber(Value const& value) { return value.isInt() || value.isDouble(); }

// Ints count as well, read through asDouble; a negative or infinite value is refused.
bool isSeconds(Value const& value) { return isNumber(value) && std::isfinite(value.asDouble()) && value.asDouble() >= 0; }

// [x, y, ...]: `count` finite numbers.
std::optional<std::vector<double>> numbers(Value const& value, std::size_t count)
{
    // A wrong kind or length fails before any item is read; for example, a swipe given three
    // numbers yields nothing.
    if (!value.isArray() || value.asArray().size() != count)
        return std::nullopt;
    std::vector<double> result;
    for (auto const& item : value.asArray()) {
        if (!isNumber(item) || !std::isfinite(item.asDouble()))
            return std::nullopt;
        result.push_back(item.asDouble());
    }
    return result;
}

// Holds a reference to the step, so it must not outlive the Value it was given. read fills
// m_result in place, so a second call would start from the first call's values.
class StepReader {
public:
    StepReader(Value const& step, std::size_t number)
        : m_step(step)
        , m_number(number)
    {
    }

    foundation::ErrorOr<UserStep> read();

private:
    foundation::Error bad(std::string const& what) const
    {
        // Every step error shares the domain and code 1; only the message, prefixed with the step
        // number, tells them apart.
        return { "VexaShellUser", 1, "user step " + std::to_string(m_number) + ": " + what };
    }
    foundation::ErrorOr<void> readWait(Value const& until);
    foundation::ErrorOr<void> readTarget(Value const& target);
    foundation::ErrorOr<void> readAction(std::string const& key, Value const& value);

    Value const& m_step;
    std::size_t m_number;
    UserStep m_result;
};

foundation::ErrorOr<UserStep> StepReader::read()
{
    if (!m_step.isDictionary())
        return bad("a step is an object");
    std::optional<std::string> action;
    for (auto const& [key, value] : m_step.asDictionary()) {
        if (key == "after" || key == "timeout") {
            if (!isSeconds(value))
                return bad("\"" + key + "\" is a number of seconds");
            (key == "after" ? m_result.after : m_result.timeout) = value.asDouble();
        } else if (key == "until") {
            if (auto read = readWait(value); !read)
                return read.error();
        } else if (key == "index") {
            if (!value.isInt() || value.asInt() < 1)
                return bad("\"index\" is a whole number from 1");
            m_result.target.index = value.asInt();
        } else if (key == "taps") {
            if (!value.isInt() || value.asInt() < 1)
                return bad("\"taps\" is a whole number from 1");
            m_result.taps = value.asInt();
        } else if (key == "seconds" || key == "with") {
            // Read with their action.
        } else if (key == "tap" || key == "longPress" || key == "swipe" || key == "answer" || key == "screenshot"
            || key == "background" || key == "rotate" || key == "say") {
            // A second action key fails at once, naming the action key seen first and this one,
            // e.g. {"tap": "OK", "say": "hi"}.
            if (action)
                return bad("one action a step, not both \"" + *action + "\" and \"" + key + "\"");
            action = key;
        } else {
            return bad("unknown key \"" + key + "\"");
        }
    }
    // The action is read last, so it can see "seconds" and "with" whatever the order of the keys
    // in the object.
    if (!action)
        return bad("no action");
    if (auto read = readAction(*action, m_step[*action]); !read)
        return read.error();
    return m_result;
}

foundation::ErrorOr<void> StepReader::readWait(Value const& until)
{
    if (until.isString()) {
        // A bare text means waiting until a shown view has that text.
        m_result.until = { UserWait::Kind::shows, until.asString() };
        return {};
    }
    static std::map<std::string, UserWait::Kind, std::less<>> const kinds {
        { "gone", UserWait::Kind::gone },
        { "screen", UserWait::Kind::screen },
        { "prompt", UserWait::Kind::prompt },
        { "printed", UserWait::Kind::printed },
    };
    auto const& entries = until.asDictionary();
    // Exactly one entry is required: {"gone": "a", "screen": "b"} finds no kind and fails.
    auto kind = entries.size() == 1 ? kinds.find(entries.begin()->first) : kinds.end();
    if (!until.isDictionary() || kind == kinds.end() || !entries.begin()->second.isString())
        return bad("\"until\" is a text, {\"gone\"}, {\"screen\"}, {\"prompt\"} or {\"printed\"} with a text");
    m_result.until = { kind->second, entries.begin()->second.asString() };
    return {};
}

foundation::ErrorOr<void> StepReader::readTarget(Value const& target)
{
    auto& result = m_result.target;
    // An empty text is not a text target; it is neither an array nor an object, so it falls
    // through to the final error.
    if (target.isString() && !target.asString().empty()) {
        result.kind = UserTarget::Kind::text;
        result.text = target.asString();
        return {};
    }
    if (auto point = numbers(target, 2)) {
        result.kind = UserTarget::Kind::point;
        result.point = { (*point)[0], (*point)[1] };
        return {};
    }
    if (target.isDictionary()) {
        // An empty object is a valid cell target: item 0, section 0, at the cell's centre.
        result.kind = UserTarget::Kind::cell;
        for (auto const& [key, value] : target.asDictionary()) {
            if ((key == "item" || key == "section") && value.isInt() && value.asInt() >= 0) {
                (key == "item" ? result.item : result.section) = value.asInt();
            } else if (auto at = key == "at" ? numbers(value, 2) : std::nullopt) {
                result.at = CGPoint { (*at)[0], (*at)[1] };
            } else {
                return bad("a cell is {\"item\": n, \"section\": s, \"at\": [x, y]}, not with that \"" + key + "\"");
            }
        }
        return {};
    }
    return bad("a target is a text, [x, y] or {\"item\", \"section\", \"at\"}");
}

foundation::ErrorOr<void> StepReader::readAction(std::string const& key, Value const& value)
{
    // Reads the step's "seconds" key, falling back when it is null; a tap with no "seconds" gets
    // 1, a swipe 0.3.
    auto seconds = [&](double fallback) -> foundation::ErrorOr<double> {
        Value const& given = m_step["seconds"];
        if (given.isNull())
            return fallback;
        if (!isSeconds(given))
            return bad("\"seconds\" is a number of seconds");
        return given.asDouble();
    };
    using Action = UserStep::Action;
    if (key == "tap" || key == "longPress") {
        m_result.action = key == "tap" ? Action::tap : Action::longPress;
        auto held = seconds(1);
        if (!held)
            return held.error();
        m_result.seconds = *held;
        // The action and duration are set before the target is read; a bad target still fails the
        // whole step.
        return readTarget(value);
    }
    if (key == "swipe") {
        auto points = numbers(value, 4);
        if (!points)
            return bad("\"swipe\" is [x1, y1, x2, y2]");
        m_result.action = Action::swipe;
        m_result.from = { (*points)[0], (*points)[1] };
        m_result.to = { (*points)[2], (*points)[3] };
        auto lasting = seconds(0.3);
        if (!lasting)
            return lasting.error();
        m_result.seconds = *lasting;
        return {};
    }
    if (key == "answer") {
        static std::map<std::string, PermissionStatus, std::less<>> const answers {
            { "authorized", PermissionStatus::authorized },
            { "limited", PermissionStatus::limited },
            { "denied", PermissionStatus::denied },
            // The location prompt's answers.
            { "always", PermissionStatus::authorized },
            { "whenInUse", PermissionStatus::whenInUse },
        };
        Value const& with = m_step["with"];
        // A "with" that is missing or not a text finds nothing and fails with the same message as
        // an unknown answer.
        auto answer = with.isString() ? answers.find(with.asString()) : answers.end();
        if (!value.isString() || answer == answers.end())
            return bad("\"answer\" names a prompt and \"with\" is \"authorized\", \"limited\", \"always\", \"whenInUse\" or \"denied\"");
        m_result.action = Action::answer;
        m_result.text = value.asString();
        m_result.answer = answer->second;
        return {};
    }
    if (key == "background") {
        // The duration is the action's own value, not the "seconds" key.
        if (!isSeconds(value))
            return bad("\"background\" is a number of seconds");
        m_result.action = Action::background;
        m_result.seconds = value.asDouble();
        return {};
    }
    if (key == "rotate") {
        static std::map<std::string, uikit::NSInteger, std::less<>> const orientations {
            { "portrait", uikit::UIDeviceOrientationPortrait },
            { "portraitUpsideDown", uikit::UIDeviceOrientationPortraitUpsideDown },
            { "landscapeLeft", uikit::UIDeviceOrientationLandscapeLeft },
            { "landscapeRight", uikit::UIDeviceOrientationLandscapeRight },
        };
        auto orientation = value.isString() ? orientations.find(value.asString()) : orientations.end();
        if (orientation == orientations.end())
            return bad("\"rotate\" is \"portrait\", \"portraitUpsideDown\", \"landscapeLeft\" or \"landscapeRight\"");
        m_result.action = Action::rotate;
        m_result.orientation = orientation->second;
        return {};
    }
    // "screenshot" and "say".
    if (!value.isString() || (key == "screenshot" && value.asString().empty()))
        return bad("\"" + key + "\" is a text");
    // "say" accepts an empty text; "screenshot", which needs a file name, was refused an empty one
    // just above.
    m_result.action = key == "say" ? Action::say : Action::screenshot;
    m_result.text = value.asString();
    return {};
}

}

// Steps are read in order, and the first bad one stops the parse, so no partial list is returned.
foundation::ErrorOr<std::vector<UserStep>> parseUserSteps(Value const& steps)
{
    if (!steps.isArray())
        return foundation::Error { "VexaShellUser", 1, "the user's steps are a JSON array" };
    std::vector<UserStep> result;
    for (std::size_t i = 0; i < steps.asArray().size(); ++i) {
        // The number given is i + 1, so messages count from 1: the third element reports "user
        // step 3".
        auto step = StepReader(steps[i], i + 1).read();
        if (!step)
            return step.error();
        result.push_back(std::move(*step));
    }
    return result;
}

}
