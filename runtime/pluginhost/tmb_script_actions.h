#pragma once

// Which selectors of a class scripts may reach, and how. A plugin declares them in its
// defineMethods instead of adding them as plain methods:
//
//   void TGEcho::defineMethods(objc::ClassBuilder<TGEcho>& b)
//   {
//       TMBScriptActions::action(b, "echo:", &TGEcho::echo);          // void (Ref<TGMethod>): asynchronous
//       TMBScriptActions::action(b, "echoSync:", &TGEcho::echoSync);  // Ref<NSData> (Ref<TGMethod>): synchronous
//       TMBScriptActions::target(b, "JSEcho_ping:", &TGEcho::ping);   // only through the class's own dispatcher
//   }
//
// An action or target may declare the fewest arguments it reads (TMBArity): a call with fewer
// (an action's arguments array, a target's parameter array) is turned away at the door, with a
// system log line, and the member never runs; it answers nothing.
//
// Only declared selectors resolve, so hooks, delegate callbacks, result senders and whatever
// else a class responds to cannot be called by a page that names them. Actions are what the
// runtime sends for vexa.bridge.exec and execSync; targets are the selectors a plugin's
// second-level dispatcher builds from a template ("JSWindow_%@:") and sends. Either takes one
// object; its shape (asynchronous: no answer, synchronous: an object answer) comes from the
// member's type. A subclass inherits its superclasses' declarations.
//
// Thread-safe: declarations happen while a class is defined, lookups from any thread.

#include "platform/foundation/error.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"

#include <optional>
#include <string_view>
#include <type_traits>

// The fewest arguments an action or target reads.
struct TMBArity {
    std::size_t minimum { 0 };
};

// A declared selector as found for one receiver: its method there and its shape.
struct TMBScriptAction {
    objc::Sel selector;
    objc::Method const* method { nullptr };
    bool synchronous { false };
    TMBArity arity {};

    // Whether a call with that many arguments passes the door.
    bool admits(std::size_t count) const { return count >= arity.minimum; }

    // Sends it with its one argument. An asynchronous one answers null. What the method raised
    // comes back as an error (TMBScriptActionErrorDomain) with its reason, never as an exception.
    foundation::ErrorOr<Ref<NSObject>> send(NSObject* receiver, Ref<NSObject> const& argument) const;
};

inline constexpr char TMBScriptActionErrorDomain[] = "TMBScriptActionErrorDomain";
inline constexpr std::int64_t TMBScriptActionRaised = 1;

class TMBScriptActions {
public:
    TMBScriptActions() = delete;

    template<class T, class F>
    static void action(objc::ClassBuilder<T>& b, objc::Sel selector, F member, TMBArity arity = {})
    {
        declare(b, selector, member, Level::Action, arity);
    }
    template<class T, class F>
    static void target(objc::ClassBuilder<T>& b, objc::Sel selector, F member, TMBArity arity = {})
    {
        declare(b, selector, member, Level::Target, arity);
    }

    // The action scripts call "name" (its selector is "name:"), as the receiver has it.
    static std::optional<TMBScriptAction> findAction(NSObject const* receiver, std::string_view name);
    // A target by its whole selector name ("JSWindow_show:").
    static std::optional<TMBScriptAction> findTarget(NSObject const* receiver, std::string_view selectorName);

    // What second-level dispatchers do with a target: send it if the receiver declares one of
    // the shape, logging what it raised to the system log under `logName`. The asynchronous
    // form answers whether the target ran; the synchronous one its answer (null when it raised
    // or was turned away for too few parameters), or nullopt without such a target.
    static bool sendAsyncTarget(NSObject* receiver, std::string_view selectorName, Ref<NSObject> const& argument,
        char const* logName);
    static std::optional<Ref<NSObject>> sendSyncTarget(NSObject* receiver, std::string_view selectorName,
        Ref<NSObject> const& argument, char const* logName);

private:
    enum class Level { Action, Target };

    template<class T, class F>
    static void declare(objc::ClassBuilder<T>& b, objc::Sel selector, F member, Level level, TMBArity arity)
    {
        using Result = typename objc::detail::CallShapeOf<F>::Result;
        b.method(selector, member);
        record(b.cls(), selector, !std::is_void_v<Result>, level, arity);
    }
    static void record(objc::Class const*, objc::Sel, bool synchronous, Level, TMBArity);
    static std::optional<TMBScriptAction> find(NSObject const* receiver, std::string_view selectorName, Level);
};
