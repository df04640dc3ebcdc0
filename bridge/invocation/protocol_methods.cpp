/*
 * Installs script-implemented protocol methods on native classes and routes their calls back to
 * scripts. installProtocolMethods adds methods handled by deliverCall. bindProtocolReceiver
 * records, in one process-wide table, which bridge and callback id a receiver that is not a
 * JSImplements reports to. On each call, deliverCall resolves that binding, converts the arguments
 * after self and _cmd into records and sends them as a keep-callback event; without a live bridge
 * it does nothing.
 */
#include "bridge/invocation/protocol_methods.h"

#include "bridge/invocation/js_implements.h"
#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/value_records.h"
#include "platform/foundation/scalar_values.h"
#include "platform/objc/class.h"
#include "platform/objc/method_signature.h"
#include "platform/objc/protocol.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace bridge::invocation {

using foundation::Value;

namespace {

struct Binding {
    Ref<TGInvocation> bridge;
    std::string callbackId;
};

// Bindings of receivers other than JSImplements. An entry whose receiver died is stale (its
// address may be reused): lookups ignore it and new bindings sweep such entries away.
class ReceiverBindings {
public:
    // Each bind first sweeps out entries whose receiver died, so dead objects do not pile up;
    // binding a receiver again overwrites its entry.
    void bind(NSObject* receiver, TGInvocation* bridge, std::string callbackId)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](auto const& entry) { return entry.second.receiver.expired(); });
        m_entries[receiver] = Entry { receiver, bridge, std::move(callbackId) };
    }

    Binding find(NSObject* receiver) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(receiver);
        // The address key alone is not enough: a dead receiver's address may be reused by a new
        // object, so the weak reference must still lock to this very pointer.
        if (it == m_entries.end() || it->second.receiver.lock().get() != receiver)
            return {};
        return { it->second.bridge.lock(), it->second.callbackId };
    }

private:
    struct Entry {
        Weak<NSObject> receiver;
        Weak<TGInvocation> bridge;
        std::string callbackId;
    };

    mutable std::mutex m_mutex;
    std::unordered_map<NSObject const*, Entry> m_entries;
};

ReceiverBindings& receiverBindings()
{
    // Allocated once and never deleted, so the table is never destroyed while native code may
    // still call installed methods.
    static auto* bindings = new ReceiverBindings;
    return *bindings;
}

Binding bindingOf(NSObject* receiver)
{
    if (auto* implements = dynamic_cast<JSImplements*>(receiver))
        return { implements->bridge(), implements->callbackID() };
    return receiverBindings().find(receiver);
}

template<class T>
T read(void const* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Answers nullopt for codes scripts cannot receive, and deliverCall then skips that argument, so
// later ones shift down: for parameters @, a structure, i the script gets two elements, with the
// int at index 1.
std::optional<Value> argumentValue(objc::MethodSignature::Type const& type, void const* bytes, KeepObject const& keep)
{
    if (type.isObject())
        return keptObjectRecord(read<NSObject*>(bytes), keep);
    std::string const& code = type.code();
    if (code == "*") {
        char const* text = read<char const*>(bytes);
        return text ? basicRecord(text) : Value(Value::Dictionary {});
    }
    if (code.size() != 1)
        return std::nullopt;
    // l and L are 32-bit parameters here (see MethodSignature); scripts get them as 64-bit numbers.
    if (code == "l")
        return basicRecord(static_cast<std::int64_t>(read<std::int32_t>(bytes)));
    if (code == "L")
        return basicRecord(static_cast<std::uint64_t>(read<std::uint32_t>(bytes)));
    if (auto number = foundation::scalarValue(code.front(), bytes))
        return basicRecord(std::move(*number));
    return std::nullopt;
}

void deliverCall(NSObject* receiver, objc::Sel selector, objc::MethodSignature const& signature, void*, void** args)
{
    Binding binding = bindingOf(receiver);
    if (!binding.bridge)
        return;
    // Object arguments are kept in the bridge's table under new keys, so the records the script
    // gets can name them.
    KeepObject keep = [bridge = binding.bridge](Ref<NSObject> object) { return bridge->keepObject(std::move(object)); };
    Value::Array arguments;
    // Index 2 is the first real argument; 0 and 1 are self and _cmd.
    for (std::size_t i = 2; i < signature.numberOfArguments(); ++i) {
        if (auto value = argumentValue(signature.argument(i), args[i], keep))
            arguments.push_back(std::move(*value));
    }
    binding.bridge->sendCallEvent(binding.callbackId,
        Value::dictionary({ { "method", selector.name() }, { "arguments", std::move(arguments) } }));
}

std::string methodTypes(objc::Protocol const* protocol, objc::Sel selector)
{
    if (protocol) {
        // Optional instance methods are looked up before required ones; with no protocol or no
        // match the method gets 'v@:@', void with one object argument.
        if (auto optional = protocol->methodDescription(selector, false, true))
            return optional->types;
        if (auto required = protocol->methodDescription(selector, true, true))
            return required->types;
    }
    return "v@:@";
}

}

void installProtocolMethods(objc::Class* cls, std::string_view protocolName, Value::Array const& methodNames)
{
    objc::Protocol* protocol = objc::protocolNamed(protocolName);
    if (protocol && !cls->conformsToProtocol(protocol))
        cls->addProtocol(protocol);
    for (auto const& name : methodNames) {
        if (!name.isString())
            continue;
        objc::Sel selector(name.asString());
        // Methods the class already answers are left alone, so existing native implementations are
        // not replaced.
        if (!cls->instancesRespondToSelector(selector))
            cls->addMethod(selector, methodTypes(protocol, selector), objc::ClosureHandler(&deliverCall));
    }
}

void bindProtocolReceiver(NSObject* receiver, TGInvocation* bridge, std::string callbackId)
{
    receiverBindings().bind(receiver, bridge, std::move(callbackId));
}

}
