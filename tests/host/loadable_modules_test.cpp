// What the host loads only on need: its executable links neither FFmpeg nor the browser engine,
// and a page's first media call finds its classes in the media module.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using hosttest::HostRun;

namespace {

// The DT_NEEDED names of a 64-bit ELF file.
std::vector<std::string> neededLibraries(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = [&](std::size_t offset) { return bytes.data() + offset; };
    Elf64_Ehdr header;
    std::memcpy(&header, at(0), sizeof header);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), at(header.e_shoff), sections.size() * sizeof(Elf64_Shdr));
    std::vector<std::string> names;
    for (auto const& section : sections) {
        if (section.sh_type != SHT_DYNAMIC)
            continue;
        char const* strings = at(sections[section.sh_link].sh_offset);
        for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= section.sh_size; offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, at(section.sh_offset + offset), sizeof entry);
            if (entry.d_tag == DT_NEEDED)
                names.emplace_back(strings + entry.d_un.d_val);
        }
    }
    return names;
}

TEST(LoadableModules, TheHostLinksNoLibraryItLoadsOnNeed)
{
    auto const needed = neededLibraries(VEXA_SHELL_PATH);
    ASSERT_FALSE(needed.empty());
    std::vector<std::string> loadedOnNeed { "libavcodec", "libavformat", "libavutil", "libswscale" };
#ifndef VEXA_SHELL_LINKS_PAGE_ENGINE
    loadedOnNeed.insert(loadedOnNeed.end(), { "libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3" });
#endif
    for (auto const& prefix : loadedOnNeed) {
        for (auto const& name : needed)
            EXPECT_FALSE(name.starts_with(prefix)) << name;
    }
}

TEST_F(HostRun, AMediaCallLoadsTheMediaModuleOnItsFirstLookup)
{
    auto const app = writeApp(R"JS(
        function info(path, then) {
            vexa.bridge.exec('file', 'getAudioInfo', [vexa.bridge.callbackId(
                function (m) { console.log(path + ' read ' + (m.duration > 0) + ' ' + (m.size > 0)); then(); },
                function (e) { console.log(path + ' failed ' + (typeof e.code)); then(); }), { filePath: path }]);
        }
        info('_www/tone.mp3', function () { info('_www/missing.mp3', function () { vexa.host.exit(0); }); });
    )JS", "host.media", R"({"file": "TGFile"})");
    std::filesystem::copy_file(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media" / "www" / "tone.mp3", app / "www" / "tone.mp3");

    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "_www/tone.mp3 read true true\n_www/missing.mp3 failed number\n");
}

}
