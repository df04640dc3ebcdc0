// An app's manifest, with its "device" entry: an error of the manifest's domain, or an id, and
// a launch page that stays inside www/.
#include "fuzz/fuzz_target.h"
#include "runtime/app/app_manifest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

VX_FUZZ_TARGET(app_manifest)
{
    auto manifest = runtime::AppManifest::parse(fuzz::textOf(input));
    if (!manifest) {
        VX_FUZZ_CHECK(manifest.error().domain == runtime::kManifestErrorDomain);
        return;
    }
    VX_FUZZ_CHECK(!manifest->id.empty());
    std::filesystem::path launch(manifest->launch);
    VX_FUZZ_CHECK(!launch.empty() && launch.is_relative());
    VX_FUZZ_CHECK(launch.lexically_normal() == launch);
    for (auto const& component : launch)
        VX_FUZZ_CHECK(component != "..");
    VX_FUZZ_CHECK(manifest->info.isDictionary());
}

VX_FUZZ_SEEDS(app_manifest)
{
    std::vector<fuzz::Bytes> seeds;
    for (auto const& app : std::filesystem::directory_iterator(std::filesystem::path(VX_FUZZ_SOURCE_DIR) / "examples")) {
        std::ifstream in(app.path() / "manifest.json", std::ios::binary);
        if (in)
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    seeds.push_back(fuzz::bytesOf(R"({"id":"x","launch":"../outside.html"})"));
    return seeds;
}
