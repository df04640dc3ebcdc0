/*
 * Keeps, per class, which selectors scripts may reach as actions or as targets, and resolves a
 * name to a callable method for one receiver. record checks the method's type encoding against the
 * declared shape, stores the declaration in the actions or targets table under one mutex, and
 * empties the resolved-actions cache. Lookups walk from the receiver's class up through its
 * superclasses while holding that lock, then, after releasing it, fetch the method from the
 * receiver's class, so a declaration with no instance method there finds nothing. send turns
 * raised objc exceptions into errors, and sendAsyncTarget and sendSyncTarget combine a target
 * lookup, a shape check, a parameter-count check and system logging.
 */
#include "runtime/pluginhost/tmb_script_actions.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// What a class declared for one selector: the selector, whether it answers an object (synchronous)
// and the fewest arguments it reads. It is copied out of the tables, so callers can use it after
// the lock is released.
struct Declared {
    objc::Sel selector;
    bool synchronous;
    TMBArity arity;
};

// A transparent hash; together with std::equal_to<> in Table, it lets find take a std::string_view
// such as a script's name without building a std::string. Both std::string and std::string_view
// keys hash through std::hash<std::string_view>, so equal texts hash alike.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
};

// By name, found without making a string of it.
using Table = std::unordered_map<std::string, Declared, NameHash, std::equal_to<>>;

// All three maps share the one mutex, and every read or write of them in this file takes it first.
struct Tables {
    std::mutex mutex;
    // What each class declares itself, by selector name.
    std::unordered_map<objc::Class const*, Table> actions;
    // Same shape as actions but kept apart, so a selector declared as a target is never found by
    // findAction, nor an action by findTarget.
    std::unordered_map<objc::Class const*, Table> targets;
    // Actions as receivers of a class find them (their own or a superclass's), by the name
    // scripts call: filled on first use, emptied by any new declaration. Only actions found are
    // kept, so names a page makes up take no room.
    std::unordered_map<objc::Class const*, Table> resolvedActions;
};

Tables& tables()
{
    // Allocated once and never deleted, so the tables are still there for lookups made while
    // static objects are being destroyed; initialising a function-local static is thread-safe in
    // C++11.
    static Tables* const shared = new Tables;
    return *shared;
}

// The receiver's class's own declaration or its nearest superclass's; the tables' lock is held.
std::optional<Declared> declaredIn(std::unordered_map<objc::Class const*, Table> const& byClass, objc::Class const* cls,
    std::string_view selectorName)
{
    // Starts at the receiver's own class, so a subclass's declaration of a selector name shadows
    // its superclass's. The loop ends when superclass() gives null.
    for (auto const* c = cls; c; c = c->superclass()) {
        if (auto table = byClass.find(c); table != byClass.end()) {
            if (auto entry = table->second.find(selectorName); entry != table->second.end())
                return entry->second;
        }
    }
    // Also reached when no class in the chain has any table at all.
    return std::nullopt;
}

// Looked up at every call: methods added or replaced at run time count at once.
std::optional<TMBScriptAction> actionFor(objc::Class const* cls, Declared const& declared)
{
    // The method comes from the receiver's class rather than the class that declared the selector,
    // so an override in a subclass is the one sent.
    auto const* method = cls->instanceMethod(declared.selector);
    if (!method)
        return std::nullopt;
    return TMBScriptAction { declared.selector, method, declared.synchronous, declared.arity };
}

}

void TMBScriptActions::record(objc::Class const* cls, objc::Sel selector, bool synchronous, Level level, TMBArity arity)
{
    auto const* method = cls->instanceMethod(selector);
    // Objective-C type encodings: "@@:@" is an object return, self, _cmd and one object argument;
    // "v@:@" is the same with a void return. For example, a member returning Ref<NSData> is
    // synchronous and must encode as "@@:@".
    std::string const expected = synchronous ? "@@:@" : "v@:@";
    // Checked before the lock is taken, so a raise here leaves every table unchanged.
    if (!method || method->abiTypes() != expected)
        objc::raise("NSInternalInconsistencyException", cls->name() + " declares " + selector.name() + " as a script action of the wrong shape");
    auto& shared = tables();
    std::lock_guard guard(shared.mutex);
    auto& byClass = level == Level::Action ? shared.actions : shared.targets;
    // insert_or_assign means declaring the same selector again replaces the earlier shape and
    // arity.
    byClass[cls].insert_or_assign(selector.name(), Declared { selector, synchronous, arity });
    // The whole cache is dropped, not only cls's entry, because a new declaration on a superclass
    // changes what each of its subclasses resolves.
    shared.resolvedActions.clear();
}

std::optional<TMBScriptAction> TMBScriptActions::find(NSObject const* receiver, std::string_view selectorName, Level level)
{
    if (!receiver)
        return std::nullopt;
    objc::Class const* const cls = receiver->isa();
    std::optional<Declared> declared;
    {
        auto& shared = tables();
        std::lock_guard guard(shared.mutex);
        // The lock is released at the end of this block, so actionFor's method lookup runs outside
        // it.
        declared = declaredIn(level == Level::Action ? shared.actions : shared.targets, cls, selectorName);
    }
    return declared ? actionFor(cls, *declared) : std::nullopt;
}

std::optional<TMBScriptAction> TMBScriptActions::findAction(NSObject const* receiver, std::string_view name)
{
    // An empty name is turned away before it could become the bare selector ":".
    if (name.empty() || !receiver)
        return std::nullopt;
    objc::Class const* const cls = receiver->isa();
    std::optional<Declared> declared;
    {
        auto& shared = tables();
        std::lock_guard guard(shared.mutex);
        // operator[] creates an empty cache for cls on its first lookup, even when nothing is then
        // found.
        auto& resolved = shared.resolvedActions[cls];
        if (auto entry = resolved.find(name); entry != resolved.end()) {
            declared = entry->second;
        } else if ((declared = declaredIn(shared.actions, cls, std::string(name) + ":"))) {
            resolved.emplace(std::string(name), *declared);
        }
    }
    // A cached declaration still goes through actionFor, so the method is looked up anew on every
    // call.
    return declared ? actionFor(cls, *declared) : std::nullopt;
}

std::optional<TMBScriptAction> TMBScriptActions::findTarget(NSObject const* receiver, std::string_view selectorName)
{
    return find(receiver, selectorName, Level::Target);
}

foundation::ErrorOr<Ref<NSObject>> TMBScriptAction::send(NSObject* receiver, Ref<NSObject> const& argument) const
{
    try {
        // Asynchronous members return void; an empty Ref is answered so both shapes share one
        // return type.
        if (!synchronous) {
            objc::sendMethod(method, receiver, selector, argument);
            return Ref<NSObject>();
        }
        return objc::sendMethod<Ref<NSObject>>(method, receiver, selector, argument);
    } catch (objc::Exception const& exception) {
        return foundation::Error { TMBScriptActionErrorDomain, TMBScriptActionRaised, selector.name() + " raised " + exception.what() };
    }
}

namespace {

// A target's parameters come as one boxed array.
bool admitsParameters(TMBScriptAction const& target, Ref<NSObject> const& argument, char const* logName)
{
    // A minimum of 0 admits any argument, even one that is not an array.
    if (target.arity.minimum == 0)
        return true;
    // An argument that is not an NSArray counts as zero parameters, so it fails any minimum above
    // zero. For example, a minimum of 2 with a one-element array logs "… takes 2 parameters, given
    // 1" and returns false.
    auto const* array = dynamic_cast<foundation::NSArray const*>(argument.get());
    std::size_t const count = array ? array->count() : 0;
    if (target.admits(count))
        return true;
    foundation::SystemLog::write(foundation::SystemLog::Level::error, logName,
        target.selector.name() + " takes " + std::to_string(target.arity.minimum) + " parameters, given " + std::to_string(count));
    return false;
}

}

bool TMBScriptActions::sendAsyncTarget(NSObject* receiver, std::string_view selectorName, Ref<NSObject> const& argument,
    char const* logName)
{
    auto found = findTarget(receiver, selectorName);
    // A synchronous target is not sent here, and false then reads the same as having no target;
    // too few parameters also gives false.
    if (!found || found->synchronous || !admitsParameters(*found, argument, logName))
        return false;
    if (auto sent = found->send(receiver, argument); !sent)
        foundation::SystemLog::write(foundation::SystemLog::Level::error, logName, sent.error().message);
    // True once the target was sent, even if it raised; the error is only logged.
    return true;
}

std::optional<Ref<NSObject>> TMBScriptActions::sendSyncTarget(NSObject* receiver, std::string_view selectorName,
    Ref<NSObject> const& argument, char const* logName)
{
    auto found = findTarget(receiver, selectorName);
    // nullopt only when there is no target of synchronous shape; later failures answer an empty
    // Ref instead, so callers can tell an absent target from a failed one.
    if (!found || !found->synchronous)
        return std::nullopt;
    if (!admitsParameters(*found, argument, logName))
        return Ref<NSObject>();
    auto sent = found->send(receiver, argument);
    if (!sent) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, logName, sent.error().message);
        return Ref<NSObject>();
    }
    return sent.value();
}
