/*
 * Keeps the installed text lookup in function-local statics behind a mutex. PELocalizedText copies
 * the lookup under the lock and calls it outside the lock, so a lookup that itself reads or
 * installs texts does not deadlock.
 */
#include "platform/photoeditor/pe_texts.h"

#include <mutex>

namespace photoeditor {

namespace {

std::mutex& lookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

PETextLookup& installedLookup()
{
    static PETextLookup lookup;
    return lookup;
}

}

void PESetTextLookup(PETextLookup lookup)
{
    std::lock_guard guard(lookupMutex());
    installedLookup() = std::move(lookup);
}

std::string PELocalizedText(std::string_view key)
{
    PETextLookup lookup;
    {
        std::lock_guard guard(lookupMutex());
        lookup = installedLookup();
    }
    return lookup ? lookup(key) : std::string(key);
}

}
