/*
 * Makes blocks from a raw handler by wrapping it in a closure, and calls blocks either by raw
 * bytes or after an encoding check. The closure drops argument 0, so the handler sees only the
 * block's own arguments; invoke puts the block back in front.
 */
#include "platform/objc/block.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/closure.h"

#include <vector>

OBJC_DEFINE_CLASS(objc::Block)

namespace objc {

namespace detail {

std::shared_ptr<MethodSignature const> blockSignature(std::string const& types)
{
    // Unlike the raw create, an encoding that does not parse raises here instead of giving null.
    auto signature = MethodSignature::fromTypes(types);
    if (!signature)
        raise("NSInternalInconsistencyException", "cannot encode a block as " + types);
    return signature;
}

}

Block::Block(std::shared_ptr<MethodSignature const> signature, IMP entry)
    : m_signature(std::move(signature))
    , m_entry(entry)
{
}

Block::~Block() = default;

Ref<Block> Block::create(std::string_view encoding, RawHandler handler)
{
    auto signature = MethodSignature::fromTypes(encoding);
    // An empty handler also gives null.
    if (!signature || !handler || signature->numberOfArguments() == 0 || !signature->argument(0).encoded.isBlock())
        return nullptr;
    // The block starts with no entry and takes the closure's entry once the closure exists.
    auto block = adopt(new Block(signature, nullptr));
    // The closure must not own the block (the block owns the closure), so it is told the
    // handler, not the block.
    block->m_closure = Closure::create(signature, [handler = std::move(handler)](void* ret, void** args) {
        handler(ret, args + 1);
    });
    if (!block->m_closure)
        return nullptr;
    block->m_entry = block->m_closure->entry();
    return block;
}

void Block::checkCall(std::string const& abiTypes) const
{
    if (abiTypes != m_signature->abiTypes()) {
        raise("NSInvalidArgumentException",
            "block of type " + m_signature->types() + " called with types " + abiTypes);
    }
}

void Block::invoke(void* returnValue, void** args) const
{
    std::vector<void*> all;
    all.reserve(m_signature->numberOfArguments());
    auto* self = const_cast<Block*>(this);
    // Each slot points at an argument's value, so slot 0 points at a local holding the block
    // pointer.
    all.push_back(&self);
    for (std::size_t i = 1; i < m_signature->numberOfArguments(); ++i)
        all.push_back(args[i - 1]);
    m_signature->call(m_entry, returnValue, all.data());
    // An exception parked during the call is rethrown here, on the caller's side.
    rethrowParkedException();
}

}
