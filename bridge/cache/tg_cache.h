#pragma once

// The cache plugin: empties the app's caches (every cookie, the shared URL cache and the
// sandbox's Library/Caches folder) and measures that folder. Both actions are asynchronous
// with the callback id first and answer success only: failures to remove or re-create the
// folder are ignored. The size is answered as a 32-bit integer: the low 32 bits of the byte
// count read as signed, so 2 GiB and more come out wrapped (3 GiB gives -1073741824).
//
// Threading: actions run on the main thread; clear: works there, calculate: measures on a
// global queue and answers from the main queue. Lifetime: the frame owns the plugin; a
// measurement under way keeps it alive until it answered.

#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <cstdint>
#include <optional>
#include <string>

class TGCache : public TGPlugin {
    OBJC_CLASS(TGCache, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGCache>&);

    TGCache() = default;

    // Answers "sucess".
    void clear(Ref<TGMethod>);
    void calculate(Ref<TGMethod>);

    // "getCacheFile": Library/Caches of the sandbox, fixed at first use.
    std::string getCacheFile();

    // The answer for a byte count: its low 32 bits, read as signed.
    static std::int32_t answerForSize(std::uint64_t bytes);

private:
    std::optional<std::string> m_cacheFile;
};
