// Block signatures that pages give ("@block(" codes ")" records): nothing, or a block whose
// signature takes the block and one argument per code, and which a native caller may call with
// arguments of those sizes (the sanitizers watch the buffers).
#include "bridge/invocation/block_argument.h"
#include "bridge/invocation/register_invocation_classes.h"
#include "bridge/invocation/tg_invocation.h"
#include "fuzz/fuzz_target.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/method_signature.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

VX_FUZZ_TARGET(block_signature)
{
    static bool const registered = (bridge::registerInvocationClasses(), true);
    (void)registered;
    static auto const bridge = objc::make<TGInvocation>();
    auto const type = std::string(fuzz::textOf(input));
    auto block = bridge::invocation::makeReportingBlock(type, "cb-1", *bridge);
    if (!block)
        return;
    auto const& signature = block->signature();
    VX_FUZZ_CHECK(signature.numberOfArguments() >= 1);
    VX_FUZZ_CHECK(signature.argument(0).encoded.code == '@');

    std::vector<std::vector<std::uint8_t>> buffers;
    std::vector<void*> arguments;
    for (std::size_t i = 1; i < signature.numberOfArguments(); ++i)
        buffers.emplace_back(signature.argument(i).size, 0);
    for (auto& buffer : buffers)
        arguments.push_back(buffer.data());
    std::vector<std::uint8_t> returned(signature.returnBufferSize(), 0);
    // The block's report goes to the bridge on the main loop.
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    block->invoke(returned.data(), arguments.data());
    loop.runUntilIdle();
    dispatch::MainLoop::setMain(nullptr);
}

VX_FUZZ_SEEDS(block_signature)
{
    return {
        fuzz::bytesOf("@block(@L^B)"), fuzz::bytesOf("block"), fuzz::bytesOf("@block(B{CGRect={CGPoint=dd}{CGSize=dd}}q)"),
        fuzz::bytesOf("@block(@?:#*)"), fuzz::bytesOf("@block(^^^v[4i](u=if)"),
    };
}
