// The older runtime's store file (localstorage.json) imported when a store opens: a JSON object
// gives exactly its string items, read back unchanged, and the file goes; anything else is left
// in place and gives no items.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "platform/foundation/register_foundation_classes.h"
#include "runtime/app/tmb_storage_domain.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct StoreScratch {
    fs::path folder = fs::temp_directory_path() / ("vexa-fuzz-store-" + std::to_string(::getpid()));
    ~StoreScratch()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

}

VX_FUZZ_TARGET(legacy_store_file)
{
    static bool const registered = (foundation::registerFoundationClasses(), true);
    (void)registered;
    static StoreScratch scratch;
    std::error_code ignored;
    fs::remove_all(scratch.folder, ignored);
    fs::create_directories(scratch.folder);
    auto legacy = scratch.folder / TMBStorageDomain::legacyFileName;
    {
        std::ofstream out(legacy, std::ios::binary);
        out.write(reinterpret_cast<char const*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    auto domain = TMBStorageDomain::create("fuzz");
    domain->setRootPath(scratch.folder);

    auto parsed = foundation::parseJson(fuzz::textOf(input));
    if (!parsed || !parsed->isDictionary()) {
        VX_FUZZ_CHECK(fs::exists(legacy));
        VX_FUZZ_CHECK(domain->length() == 0);
        return;
    }
    VX_FUZZ_CHECK(!fs::exists(legacy));
    std::size_t strings = 0;
    for (auto const& [key, value] : parsed->asDictionary()) {
        if (!value.isString())
            continue;
        ++strings;
        VX_FUZZ_CHECK(domain->getItem(key) == value.asString());
    }
    VX_FUZZ_CHECK(domain->length() == strings);

    // And from the store itself, as the next start reads it.
    auto reopened = TMBStorageDomain::create("fuzz");
    reopened->setRootPath(scratch.folder);
    VX_FUZZ_CHECK(reopened->getAllKeys() == domain->getAllKeys());
    for (auto const& key : reopened->getAllKeys())
        VX_FUZZ_CHECK(reopened->getItem(key) == domain->getItem(key));
}

VX_FUZZ_SEEDS(legacy_store_file)
{
    return { fuzz::bytesOf(R"({"user":"ada","count":3,"empty":"","nested":{"a":1},"caf\u00e9":"\u2603"})"),
        fuzz::bytesOf("[\"not\",\"an object\"]"), fuzz::bytesOf("{\"a\":\"x\\u0000y\",\"a\":\"last\"}") };
}
