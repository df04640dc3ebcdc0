#pragma once

// Blocks: callable objects with a signature whose argument 0 is the block itself
// ("v@?@B": returns void, takes an object and a bool). A block is made from a
// std::function (its encoding follows from the type) or from an encoding and a raw handler.
// Calls check the encoding like send, park exceptions inside and rethrow them outside.
// Calling a block is thread-safe as long as its function is.

#include "platform/objc/abi_traits.h"
#include "platform/objc/encoding.h"
#include "platform/objc/exception.h"
#include "platform/objc/method_signature.h"
#include "platform/objc/object.h"
#include "platform/objc/type_list.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace objc {

class Closure;

class Block : public NSObject {
    OBJC_CLASS_NAMED(Block, NSObject, "NSBlock")
public:
    // args[i] points to the block's argument i + 1 (the block itself is not passed); an
    // object written to returnValue is handed over at +1.
    using RawHandler = std::function<void(void* returnValue, void** args)>;

    template<class R, class... A>
    static Ref<Block> create(std::function<R(A...)>);
    template<class F>
    static Ref<Block> create(F f) { return create(std::function(std::move(f))); }
    // Null when the encoding does not parse or its first argument is not "@?".
    static Ref<Block> create(std::string_view encoding, RawHandler);

    ~Block() override;

    MethodSignature const& signature() const { return *m_signature; }
    // Entry point R (*)(NSObject* block, A...).
    IMP entry() const { return m_entry; }

    // Raises NSInvalidArgumentException when the block's encoding does not fit the call.
    template<class R = void, class... A>
    R call(A const&... args) const;

    // By raw bytes: args[i] points to argument i + 1; returnValue holds at least
    // signature().returnBufferSize() bytes.
    void invoke(void* returnValue, void** args) const;

protected:
    Block(std::shared_ptr<MethodSignature const>, IMP entry);

private:
    void checkCall(std::string const& abiTypes) const;
    template<class R, class... A>
    static std::string const& callTypes()
    {
        static std::string const types = abiTypes(blockTypes<R, A...>());
        return types;
    }

    std::shared_ptr<MethodSignature const> m_signature;
    IMP m_entry;
    std::shared_ptr<Closure const> m_closure;
};

namespace detail {

template<class R, class... A>
class FunctionBlock final : public Block {
public:
    FunctionBlock(std::shared_ptr<MethodSignature const> signature, std::function<R(A...)> fn)
        : Block(std::move(signature), reinterpret_cast<IMP>(&entry))
        , m_function(std::move(fn))
    {
    }

private:
    static AbiOf<R> entry(NSObject* self, AbiOf<A>... args) noexcept
    {
        try {
            auto const& fn = static_cast<FunctionBlock*>(self)->m_function;
            if constexpr (std::is_void_v<R>)
                fn(AbiTraits<std::remove_cvref_t<A>>::receive(args)...);
            else
                return AbiTraits<std::remove_cvref_t<R>>::give(fn(AbiTraits<std::remove_cvref_t<A>>::receive(args)...));
        } catch (...) {
            parkCurrentException();
        }
        if constexpr (!std::is_void_v<R>)
            return AbiOf<R> {};
    }

    std::function<R(A...)> m_function;
};

std::shared_ptr<MethodSignature const> blockSignature(std::string const& types);

}

template<class R, class... A>
Ref<Block> Block::create(std::function<R(A...)> fn)
{
    static auto const signature = detail::blockSignature(blockTypes<R, A...>());
    return make<detail::FunctionBlock<R, A...>>(signature, std::move(fn));
}

template<class R, class... A>
R Block::call(A const&... args) const
{
    checkCall(callTypes<R, std::decay_t<A>...>());
    ArgumentKeeper keeper;
    using Entry = AbiOf<R> (*)(NSObject*, AbiOf<std::decay_t<A>>...);
    auto entry = reinterpret_cast<Entry>(m_entry);
    auto* self = const_cast<Block*>(this);
    if constexpr (std::is_void_v<R>) {
        entry(self, AbiTraits<std::decay_t<A>>::pass(args, keeper)...);
        rethrowParkedException();
    } else {
        R result = AbiTraits<std::remove_cvref_t<R>>::take(entry(self, AbiTraits<std::decay_t<A>>::pass(args, keeper)...));
        rethrowParkedException();
        return result;
    }
}

// std::function crosses entry points as a block.
template<class R, class... A>
struct AbiTraits<std::function<R(A...)>> {
    using Function = std::function<R(A...)>;
    using Abi = NSObject*;
    static constexpr std::string_view encoding = "@?";

    static Abi pass(Function const& fn, ArgumentKeeper& keeper)
    {
        if (!fn)
            return nullptr;
        auto block = Block::create(fn);
        NSObject* raw = block.get();
        keeper.hold(std::move(block));
        return raw;
    }
    static Function receive(Abi p)
    {
        Ref<Block> block(dynamic_cast<Block*>(p));
        if (!block)
            return nullptr;
        return [block](A... args) -> R { return block->template call<R>(static_cast<A const&>(args)...); };
    }
    static Abi give(Function fn) { return fn ? Block::create(std::move(fn)).leakRef() : nullptr; }
    static Function take(Abi p) { return receive(adopt(p).get()); }
};

}
