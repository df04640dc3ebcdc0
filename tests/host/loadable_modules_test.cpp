// What the host loads only on need: its executable links neither FFmpeg, libheif, libcurl, cairo
// and pango, the zip libraries nor the browser engine; a page's first media call finds its
// classes in the media module, its first XHR or web image the network module's, the first
// drawing the drawing module's, and a page that needs none of them loads none. FFmpeg comes only
// with the first decoding, not with the media module, and libheif with the first HEIF picture.

#include "tests/host/host_fixture.h"
#include "platform/foundation/json.h"
#include "platform/image/image_decoder.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_heifs.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using hosttest::HostRun;

namespace {

// The DT_NEEDED names of a 64-bit ELF file.
std::vector<std::string> neededLibraries(std::filesystem::path const& file)
{
    // In one read: a sanitizer build's executable is over 100 MB.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

// The dynamic loader names every object it opens on stderr while one lives (LD_DEBUG=files),
// each line after the process's id. The host prints first; the browser engine's own processes
// inherit the setting and print too.
class LoaderReport {
public:
    LoaderReport() { setenv("LD_DEBUG", "files", 1); }
    ~LoaderReport() { unsetenv("LD_DEBUG"); }
    LoaderReport(LoaderReport const&) = delete;
    LoaderReport& operator=(LoaderReport const&) = delete;

    // Whether a line of the host's report names a file whose path holds `name`.
    static bool opened(hosttest::ShellRun const& run, std::string const& name)
    {
        std::istringstream lines(run.err);
        std::string host;
        for (std::string line; std::getline(lines, line);) {
            auto const file = line.find("file=");
            if (file == std::string::npos)
                continue;
            auto const process = line.substr(0, line.find(':'));
            if (host.empty())
                host = process;
            if (process == host && line.find(name, file) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST(LoadableModules, TheHostLinksNoLibraryItLoadsOnNeed)
{
    auto const needed = neededLibraries(VEXA_SHELL_PATH);
    ASSERT_FALSE(needed.empty());
    std::vector<std::string> loadedOnNeed { "libavcodec", "libavformat", "libavfilter", "libavutil", "libswscale", "libcurl", "libarchive",
        "libzip", "libheif", "libde265", "libx265" };
#ifndef VEXA_SHELL_LINKS_PAGE_ENGINE
    // The browser engine draws with cairo and pango too.
    loadedOnNeed.insert(loadedOnNeed.end(), { "libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "libcairo", "libpango",
        "libfontconfig", "libfreetype" });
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

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "_www/tone.mp3 read true true\n_www/missing.mp3 failed number\n");
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-media.so"));
    EXPECT_TRUE(LoaderReport::opened(result, "libavformat"));
    // The filters, and the few dozen libraries they need, wait for a movie's time to be stretched.
    EXPECT_FALSE(LoaderReport::opened(result, "libavfilter"));
}

TEST_F(HostRun, AnMp3RecordingLoadsTheMediaModuleButNoFfmpeg)
{
    auto const app = writeApp(R"JS(
        vexa.bridge.exec('audio', 'RecorderExecMethod', ['record', ['take', vexa.bridge.callbackId(function (path) {
            console.log('recorded ' + path.slice(-4));
            vexa.host.exit(0);
        }, function (e) { console.log(e.code + ' ' + e.message); vexa.host.exit(1); }), { format: 'mp3', samplerate: 44100 }]]);
        setTimeout(function () { vexa.bridge.exec('audio', 'RecorderExecMethod', ['stop', ['take']]); }, 200);
    )JS", "host.record", R"({"audio": "TGAudio"})");
    // The microphone is granted already: a prompt would let the stop come before the recording.
    std::ofstream(app / "manifest.json") << R"({"id": "host.record", "launch": "index.js", "plugins": {"audio": "TGAudio"},
        "settings": {}, "device": {"permissions": {"microphone": "authorized"}}})";

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "recorded .mp3\n");
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-media.so"));
    EXPECT_TRUE(LoaderReport::opened(result, "libmp3lame"));
    for (auto const* ffmpeg : { "libavcodec", "libavformat", "libavutil", "libswresample", "libheif" })
        EXPECT_FALSE(LoaderReport::opened(result, ffmpeg)) << ffmpeg;
}

// The device's library is seeded when the media module loads (a camera permission check loads
// it); its HEIC photo is read by the module's HEIF reader, found by name from the image layer,
// and listed upright with its type at the end.
TEST_F(HostRun, AHEICInTheDevicesLibraryIsReadThroughTheMediaModule)
{
    auto const app = writeApp(R"JS(
        console.log('camera ' + vexa.bridge.execSync('navigator', 'checkPermission', ['CAMERA']));
        vexa.host.exit(0);
    )JS", "host.heic", R"({"navigator": "TGNavigator"})");
    std::ofstream(app / "manifest.json") << R"({"id": "host.heic", "launch": "index.js", "plugins": {"navigator": "TGNavigator"},
        "settings": {}, "device": {"photos": "photos"}})";
    std::filesystem::create_directories(app / "photos");
    std::ofstream(app / "photos" / "IMG_0001.HEIC", std::ios::binary)
        << testpictures::heicOf(testpictures::quadrants(64, 32), { .orientation = 6 });

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.substr(0, 7), "camera ");
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-media.so"));
    EXPECT_TRUE(LoaderReport::opened(result, "libheif"));

    std::ifstream in(scratch / "sandbox" / "host.heic" / "Library" / "Device" / "Photos" / "assets.json");
    auto const list = foundation::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(list) << result.err;
    ASSERT_EQ(list->asArray().size(), 1u) << foundation::writeJson(*list);
    auto const& photo = (*list)[0];
    EXPECT_EQ(photo["filename"].asString(), "IMG_0001.HEIC");
    EXPECT_EQ(photo["type"].asInt(), 1);
    EXPECT_EQ(photo["width"].asInt(), 32);
    EXPECT_EQ(photo["height"].asInt(), 64);
    EXPECT_EQ(photo["uniformType"].asString(), "public.heic");
}

TEST_F(HostRun, APageWithoutMediaNetworkOrDrawingLoadsNoneOfTheirModules)
{
    auto const app = writeApp(R"JS(
        vexa.bridge.execSync('storage', 'setItem', ['key', 'value']);
        console.log('stored ' + vexa.bridge.execSync('storage', 'getItem', ['key']));
        vexa.host.exit(0);
    )JS", "host.plain");

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "stored string:value\n");
    ASSERT_TRUE(LoaderReport::opened(result, "libc.so.6")) << result.err;
    std::vector<std::string> notOpened { "vexa-media.so", "vexa-net.so", "vexa-draw.so", "vexa-zip.so", "vexa-geo.so", "libavcodec",
        "libcurl", "libarchive", "libzip", "libGeographicLib" };
#ifndef VEXA_SHELL_LINKS_PAGE_ENGINE
    if (!runsPageEngine())
        notOpened.insert(notOpened.end(), { "libcairo", "libpango", "libfontconfig" });
#endif
    for (auto const& file : notOpened)
        EXPECT_FALSE(LoaderReport::opened(result, file)) << file;
}

TEST_F(HostRun, AskingForAPositionLoadsTheGeodesyModuleAlone)
{
    LoaderReport report;
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "services");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-geo.so"));
    EXPECT_TRUE(LoaderReport::opened(result, "libGeographicLib"));
    for (auto const* other : { "vexa-media.so", "vexa-net.so", "vexa-zip.so" })
        EXPECT_FALSE(LoaderReport::opened(result, other)) << other;
}

// The executable's own image layer meets a HEIC photo (a page's bitmap loading one): its
// decoder is the media module's, found by name, and the picture comes upright.
TEST_F(HostRun, AHEICBitmapLoadsTheMediaModulesReaderByName)
{
    auto const app = writeApp(R"JS(
        function obj(action, args) { vexa.bridge.exec('NativeObj', action, args); }
        obj('Bitmap', ['pic', 'picture']);
        obj('load', ['pic', '_www/turned.heic', vexa.bridge.callbackId(function (code) {
            console.log('loaded ' + code);
            obj('save', ['pic', '_doc/pic.jpg', { format: 'jpg' }, vexa.bridge.callbackId(function (meta) {
                console.log('saved ' + meta.w + 'x' + meta.h);
                vexa.host.exit(0);
            }, function (e) { console.log('not saved ' + e.code); vexa.host.exit(1); })]);
        }, function (e) { console.log('not loaded ' + e.code + ' ' + e.message); vexa.host.exit(1); })]);
    )JS", "host.heicbitmap", R"({"NativeObj": "TGNativeObj"})");
    std::ofstream(app / "www" / "turned.heic", std::ios::binary)
        << testpictures::heicOf(testpictures::quadrants(64, 32), { .orientation = 6 });

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "loaded 0\nsaved 32x64\n");
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-media.so"));
    EXPECT_TRUE(LoaderReport::opened(result, "libheif"));
    auto const saved = image::decodeFile(documentsOf("host.heicbitmap") / "pic.jpg");
    ASSERT_TRUE(saved && saved->bitmap);
    ASSERT_EQ(saved->bitmap->width, 32);
    // Stored on its side: upright, its top left is the stored bottom left, blue.
    auto const* topLeft = &saved->bitmap->pixels[(8 * 32 + 8) * 4];
    EXPECT_TRUE(testpictures::near({ topLeft[0], topLeft[1], topLeft[2], topLeft[3] }, testpictures::kBlue));
}

TEST_F(HostRun, AWebImageLoadsTheNetworkModuleAndNoMedia)
{
    // A 1 x 1 GIF.
    std::vector<std::uint8_t> const gif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x21,
        0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b };
    testsupport::LoopbackHttpServer server({ { "/dot.gif", gif } });
    auto const app = writeApp(R"JS(
        vexa.bridge.exec('file', 'getImageInfo', [vexa.bridge.callbackId(
            function (m) { console.log(m.type + ' ' + m.width + 'x' + m.height); vexa.host.exit(0); },
            function (e) { console.log(e.code + ' ' + e.message); vexa.host.exit(1); }), ')JS" + server.url("/dot.gif") + R"JS(']);
    )JS", "host.image", R"({"file": "TGFile"})");

    LoaderReport report;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "gif 1x1\n");
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-net.so")) << result.err;
    EXPECT_TRUE(LoaderReport::opened(result, "libcurl"));
    EXPECT_FALSE(LoaderReport::opened(result, "libavcodec"));
}

TEST_F(HostRun, AScreenshotLoadsTheDrawingModule)
{
    auto const app = writeApp("console.log('drawn');", "host.drawn");
    LoaderReport report;
    auto const result = run(app, { "--screenshot", (scratch / "window.png").string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(LoaderReport::opened(result, "vexa-draw.so"));
    EXPECT_FALSE(LoaderReport::opened(result, "vexa-net.so"));
    EXPECT_GT(std::filesystem::file_size(scratch / "window.png"), 0u);
}

}
