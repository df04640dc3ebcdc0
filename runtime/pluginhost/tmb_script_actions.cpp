#include "runtime/pluginhost/tmb_script_actions.h"

#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Declared {
    objc::Sel selector;
    bool synchronous;
};

// Per class and level, by selector name.
using Table = std::unordered_map<std::string, Declared>;

struct Tables {
    std::mutex mutex;
    std::unordered_map<objc::Class const*, Table> actions;
    std::unordered_map<objc::Class const*, Table> targets;
};

Tables& tables()
{
    static Tables* const shared = new Tables;
    return *shared;
}

}

void TMBScriptActions::record(objc::Class const* cls, objc::Sel selector, bool synchronous, Level level)
{
    auto const* method = cls->instanceMethod(selector);
    std::string const expected = synchronous ? "@@:@" : "v@:@";
    if (!method || method->abiTypes() != expected)
        objc::raise("NSInternalInconsistencyException", cls->name() + " declares " + selector.name() + " as a script action of the wrong shape");
    auto& shared = tables();
    std::lock_guard guard(shared.mutex);
    auto& byClass = level == Level::Action ? shared.actions : shared.targets;
    byClass[cls].insert_or_assign(selector.name(), Declared { selector, synchronous });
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
        auto& byClass = level == Level::Action ? shared.actions : shared.targets;
        std::string const key(selectorName);
        for (auto const* c = cls; c && !declared; c = c->superclass()) {
            if (auto table = byClass.find(c); table != byClass.end()) {
                if (auto entry = table->second.find(key); entry != table->second.end())
                    declared = entry->second;
            }
        }
    }
    if (!declared)
        return std::nullopt;
    auto const* method = cls->instanceMethod(declared->selector);
    if (!method)
        return std::nullopt;
    return TMBScriptAction { declared->selector, method, declared->synchronous };
}

std::optional<TMBScriptAction> TMBScriptActions::findAction(NSObject const* receiver, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    return find(receiver, std::string(name) + ":", Level::Action);
}

std::optional<TMBScriptAction> TMBScriptActions::findTarget(NSObject const* receiver, std::string_view selectorName)
{
    return find(receiver, selectorName, Level::Target);
}

foundation::ErrorOr<Ref<NSObject>> TMBScriptAction::send(NSObject* receiver, Ref<NSObject> const& argument) const
{
    try {
        if (!synchronous) {
            objc::sendMethod(method, receiver, selector, argument);
            return Ref<NSObject>();
        }
        return objc::sendMethod<Ref<NSObject>>(method, receiver, selector, argument);
    } catch (objc::Exception const& exception) {
        return foundation::Error { TMBScriptActionErrorDomain, TMBScriptActionRaised, selector.name() + " raised " + exception.what() };
    }
}

bool TMBScriptActions::sendAsyncTarget(NSObject* receiver, std::string_view selectorName, Ref<NSObject> const& argument,
    char const* logName)
{
    auto found = findTarget(receiver, selectorName);
    if (!found || found->synchronous)
        return false;
    if (auto sent = found->send(receiver, argument); !sent)
        foundation::SystemLog::write(foundation::SystemLog::Level::error, logName, sent.error().message);
    return true;
}

std::optional<Ref<NSObject>> TMBScriptActions::sendSyncTarget(NSObject* receiver, std::string_view selectorName,
    Ref<NSObject> const& argument, char const* logName)
{
    auto found = findTarget(receiver, selectorName);
    if (!found || !found->synchronous)
        return std::nullopt;
    auto sent = found->send(receiver, argument);
    if (!sent) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, logName, sent.error().message);
        return Ref<NSObject>();
    }
    return sent.value();
}
