#include "platform/objc/invocation.h"

#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"

#include <cstring>

namespace objc {

namespace {

// operator new's guaranteed alignment covers every argument type (long double included).
constexpr std::size_t slotAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::size_t alignUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

}

Invocation::Invocation(std::shared_ptr<MethodSignature const> signature)
    : m_signature(std::move(signature))
{
    // One zeroed block: the return buffer, then each argument at a maximally aligned slot.
    std::size_t total = alignUp(m_signature->returnBufferSize(), slotAlignment);
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < m_signature->numberOfArguments(); ++i) {
        offsets.push_back(total);
        total += alignUp(m_signature->argument(i).size, slotAlignment);
    }
    m_storageSize = total;
    m_storage.reset(new std::byte[total]());
    std::byte* base = m_storage.get();
    m_returnValue = base;
    for (std::size_t offset : offsets)
        m_arguments.push_back(base + offset);
}

std::unique_ptr<Invocation> Invocation::forMethod(NSObject* target, Sel sel)
{
    if (!target)
        return nullptr;
    Method const* method = target->isa()->instanceMethod(sel);
    if (!method || !method->signature())
        return nullptr;
    auto invocation = std::make_unique<Invocation>(method->signature());
    invocation->setTarget(target);
    invocation->setSelector(sel);
    return invocation;
}

Invocation::~Invocation() = default;

void Invocation::setTarget(NSObject* target)
{
    if (m_arguments.empty())
        return;
    std::memcpy(slot(0), &target, sizeof target);
    hold(0);
}

NSObject* Invocation::target() const
{
    NSObject* target = nullptr;
    if (!m_arguments.empty())
        std::memcpy(&target, slot(0), sizeof target);
    return target;
}

void Invocation::setSelector(Sel sel)
{
    if (m_arguments.size() > 1)
        std::memcpy(slot(1), &sel, sizeof sel);
}

Sel Invocation::selector() const
{
    Sel sel;
    if (m_arguments.size() > 1)
        std::memcpy(&sel, slot(1), sizeof sel);
    return sel;
}

bool Invocation::setArgument(void const* bytes, std::size_t index)
{
    if (index < 2 || index >= m_arguments.size())
        return false;
    std::memcpy(slot(index), bytes, m_signature->argument(index).size);
    hold(index);
    return true;
}

bool Invocation::getArgument(void* bytes, std::size_t index) const
{
    if (index < 2 || index >= m_arguments.size())
        return false;
    std::memcpy(bytes, slot(index), m_signature->argument(index).size);
    return true;
}

void Invocation::retainArguments()
{
    if (m_retained)
        return;
    m_retained = true;
    m_heldObjects.resize(m_arguments.size());
    m_heldStrings.resize(m_arguments.size());
    for (std::size_t i = 0; i < m_arguments.size(); ++i) {
        if (i != 1)
            hold(i);
    }
}

void Invocation::clear()
{
    std::memset(m_storage.get(), 0, m_storageSize);
    m_retained = false;
    // Let go of last, once the invocation is clear: a release may run any code.
    auto held = std::move(m_heldObjects);
    auto returned = std::move(m_returnedObject);
    m_heldObjects.clear();
    m_heldStrings.clear();
    m_returnedObject = nullptr;
}

// Keeps what the argument refers to once arguments are retained; C strings are copied and
// the slot points at the copy.
void Invocation::hold(std::size_t index)
{
    if (!m_retained)
        return;
    auto const& type = m_signature->argument(index);
    if (type.isObject()) {
        NSObject* object = nullptr;
        std::memcpy(&object, slot(index), sizeof object);
        m_heldObjects[index] = object;
    } else if (type.code() == "*") {
        char const* text = nullptr;
        std::memcpy(&text, slot(index), sizeof text);
        auto& copy = m_heldStrings[index];
        if (text)
            copy = std::string(text);
        else
            copy.reset();
        text = copy ? copy->c_str() : nullptr;
        std::memcpy(slot(index), &text, sizeof text);
    }
}

void Invocation::invoke()
{
    m_returnedObject = nullptr;
    std::memset(m_returnValue, 0, m_signature->returnBufferSize());
    NSObject* receiver = target();
    if (!receiver)
        return;
    Method const* method = detail::methodForCall(receiver, selector(), m_signature->abiTypes());
    // libffi may point an entry of the array it is given at a copy of its own (a structure
    // passed in memory), on a stack that is gone after the call: it gets a copy of the array,
    // so the slots stay this invocation's for the next call.
    m_callArguments = m_arguments;
    m_signature->call(method->imp(), m_returnValue, m_callArguments.data());
    if (m_signature->returnType().isObject()) {
        NSObject* object = nullptr;
        std::memcpy(&object, m_returnValue, sizeof object);
        m_returnedObject = adopt(object);
    }
    rethrowParkedException();
}

void Invocation::invokeWithTarget(NSObject* target)
{
    setTarget(target);
    invoke();
}

void Invocation::getReturnValue(void* bytes) const
{
    std::memcpy(bytes, m_returnValue, m_signature->returnType().size);
}

}
