// Text both ways across the bridge: whatever bytes come from the heap or from native code, what
// crosses is well-formed, and well-formed text crosses there and back unchanged.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/utf8.h"
#include "runtime/web/script_text.h"

#include <string>

VX_FUZZ_TARGET(script_text)
{
    auto text = fuzz::textOf(input);

    auto valid = foundation::toValidUtf8(text);
    VX_FUZZ_CHECK(foundation::isValidUtf8(valid));
    VX_FUZZ_CHECK(foundation::isValidUtf8(text) == (valid == text));

    auto native = runtime::utf8FromScriptText(text);
    VX_FUZZ_CHECK(foundation::isValidUtf8(native));

    auto heap = runtime::scriptTextFromUtf8(text);
    VX_FUZZ_CHECK(runtime::isWellFormedScriptText(heap));
    VX_FUZZ_CHECK(runtime::utf8FromScriptText(heap) == valid);
    VX_FUZZ_CHECK(runtime::scriptTextLength(valid) == heap.size());
    std::string written(heap.size(), '\0');
    VX_FUZZ_CHECK(runtime::writeScriptText(valid, written.data()) == written.data() + written.size());
    VX_FUZZ_CHECK(written == heap);
    if (runtime::isScriptText(text))
        VX_FUZZ_CHECK(heap == text);
}

VX_FUZZ_SEEDS(script_text)
{
    return {
        fuzz::bytesOf("plain ascii"),
        fuzz::bytesOf("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
        // A surrogate pair and a lone half as the heap writes them.
        fuzz::bytesOf("\xed\xa0\xbd\xed\xb8\x80 \xed\xa0\xbd"),
        fuzz::bytesOf("\xc0\xaf \xe0\x80\x80 \xf4\x90\x80\x80 \xff"),
    };
}
