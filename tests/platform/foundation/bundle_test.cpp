/*
 * Tests NSBundle against a bundle folder built inside a temporary sandbox. It covers reading
 * Info.plist in XML and binary form, localizing through .lproj strings tables chosen by the
 * preferred languages, finding resources without leaving the bundle, and the main bundle path set
 * by the host. The fixture writes files with put and opens the folder with bundle(). TearDown
 * restores the preferred language to "en" and restores the main bundle path saved when the fixture
 * was built, because the tests change both through static setters.
 */
#include "platform/foundation/bundle.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/system_log.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <plist/plist.h>
#include <string>

namespace foundation {
namespace {

using Path = std::filesystem::path;

// Info.plist contents made with libplist itself, so the reader is checked against the
// library's own writer in both forms.
Value::Bytes infoPlist(PlistFormat format)
{
    // Builds the dictionary through libplist's own API, so the reader is tested against what
    // libplist writes.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string("com.example.shell"));
    plist_dict_set_item(dict, "CFBundleDevelopmentRegion", plist_new_string("en"));
    plist_dict_set_item(dict, "CFBundleDisplayName", plist_new_string("Shell"));
    // Stored as an unsigned plist integer; the reader must still give Value(42).
    plist_dict_set_item(dict, "Build", plist_new_uint(42));
    plist_dict_set_item(dict, "Debug", plist_new_bool(1));
    plist_t schemes = plist_new_array();
    plist_array_append_item(schemes, plist_new_string("shell"));
    plist_dict_set_item(dict, "Schemes", schemes);
    plist_t nested = plist_new_dict();
    plist_dict_set_item(nested, "Ratio", plist_new_real(0.5));
    plist_dict_set_item(dict, "Nested", nested);
    // Plist data, expected back as Value::Bytes {1, 2}.
    plist_dict_set_item(dict, "Key", plist_new_data("\x01\x02", 2));

    char* out = nullptr;
    std::uint32_t length = 0;
    // libplist allocates out. The bytes are copied before out is freed with the free call that
    // matches the format that wrote it.
    format == PlistFormat::xml ? plist_to_xml(dict, &out, &length) : plist_to_bin(dict, &out, &length);
    Value::Bytes bytes(out, out + length);
    format == PlistFormat::xml ? plist_to_xml_free(out) : plist_to_bin_free(out);
    // The dictionary owns the items set into it, so freeing it releases the whole tree.
    plist_free(dict);
    return bytes;
}

class BundleTest : public ::testing::Test {
protected:
    // Runs even after a failed test, so a changed language or main bundle does not leak into the
    // next test.
    void TearDown() override
    {
        NSBundle::setPreferredLanguage("en");
        NSBundle::setMainBundlePath(previousMain->bundlePath());
    }

    void put(std::string const& relative, std::string_view text) { put(relative, Value::Bytes(text.begin(), text.end())); }
    // Creates the parent folders first. ASSERT in this void helper only leaves the helper, but the
    // failure is still recorded for the test.
    void put(std::string const& relative, Value::Bytes const& bytes)
    {
        auto& files = NSFileManager::defaultManager();
        auto path = root / relative;
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, bytes));
    }

    std::shared_ptr<NSBundle const> bundle() const { return NSBundle::bundleWithPath(root); }

    // Declared before root, and members start in declaration order, so the sandbox exists when
    // root is computed from its home.
    TemporarySandbox sandbox;
    Path root = sandbox.sandbox().home() / "Shell.app";
    // Captured when the fixture is built, before the test body can call setMainBundlePath.
    std::shared_ptr<NSBundle const> previousMain = NSBundle::mainBundle();
};

TEST_F(BundleTest, ReadsInfoPlistInEitherForm)
{
    auto expected = Value::dictionary({
        { "CFBundleIdentifier", "com.example.shell" },
        { "CFBundleDevelopmentRegion", "en" },
        { "CFBundleDisplayName", "Shell" },
        { "Build", 42 },
        { "Debug", true },
        { "Schemes", Value::array({ "shell" }) },
        { "Nested", Value::dictionary({ { "Ratio", 0.5 } }) },
        { "Key", Value::Bytes { 1, 2 } },
    });
    // Both forms must give the same dictionary. Info.plist is overwritten on each pass and the
    // bundle is opened anew.
    for (auto format : { PlistFormat::xml, PlistFormat::binary }) {
        SCOPED_TRACE(format == PlistFormat::xml ? "xml" : "binary");
        put("Info.plist", infoPlist(format));
        auto shell = bundle();
        ASSERT_TRUE(shell);
        EXPECT_EQ(Value(shell->infoDictionary()), expected);
        EXPECT_EQ(shell->bundleIdentifier(), "com.example.shell");
        EXPECT_EQ(shell->objectForInfoDictionaryKey("Build"), Value(42));
        // A key that is absent gives a null Value, not an error.
        EXPECT_TRUE(shell->objectForInfoDictionaryKey("Missing").isNull());
    }
}

TEST_F(BundleTest, InfoDictionaryValuesAreLocalizedByInfoPlistStrings)
{
    put("Info.plist", infoPlist(PlistFormat::binary));
    // With zh-Hans preferred, the table's value replaces CFBundleDisplayName, while Build, which
    // the table lacks, still comes from Info.plist.
    put("zh-Hans.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"\u58f3\";");
    NSBundle::setPreferredLanguage("zh-Hans");
    EXPECT_EQ(bundle()->objectForInfoDictionaryKey("CFBundleDisplayName"), Value("\u58f3"));
    EXPECT_EQ(bundle()->objectForInfoDictionaryKey("Build"), Value(42));
}

TEST_F(BundleTest, MissingOrBrokenInfoPlistGivesAnEmptyDictionary)
{
    // A folder with no Info.plist still opens as a bundle, but with an empty dictionary and an
    // empty identifier.
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(root, true));
    EXPECT_TRUE(bundle()->infoDictionary().empty());
    EXPECT_EQ(bundle()->bundleIdentifier(), "");

    // The log is cleared so that the truncated plist below accounts for exactly one line.
    SystemLog::clear();
    put("Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>");
    EXPECT_TRUE(bundle()->infoDictionary().empty());
    ASSERT_EQ(SystemLog::lines().size(), 1u);
    EXPECT_NE(SystemLog::lines()[0].text.find("Info.plist"), std::string::npos);
}

TEST_F(BundleTest, BundleWithPathNeedsAFolder)
{
    // A plain file inside the folder, used to show that a file path is not a bundle.
    put("file.txt", "x");
    EXPECT_FALSE(NSBundle::bundleWithPath(root / "missing"));
    EXPECT_FALSE(NSBundle::bundleWithPath(root / "file.txt"));
    EXPECT_TRUE(NSBundle::bundleWithPath(root));
}

TEST_F(BundleTest, MainBundleIsWhatTheHostSets)
{
    put("Info.plist", infoPlist(PlistFormat::xml));
    NSBundle::setMainBundlePath(root);
    EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), root);
    EXPECT_EQ(NSBundle::mainBundle()->bundleIdentifier(), "com.example.shell");
}

TEST_F(BundleTest, FindsResources)
{
    put("Info.plist", infoPlist(PlistFormat::xml));
    put("logo.png", "png");
    put("www/index.html", "html");
    put("en.lproj/www/intro.html", "intro");
    put("en.lproj/Localizable.strings", "");
    put("zh-Hans.lproj/banner.png", "banner");
    // Written one level above root, into the sandbox home, so the cases below can try to reach it.
    put("../outside.png", "outside");
    NSBundle::setPreferredLanguage("zh-Hans");

    struct Case {
        char const* name;
        char const* type;
        char const* subdirectory;
        std::optional<std::string> found;
    } const cases[] = {
        { "logo", "png", "", "logo.png" },
        { "logo", ".png", "", "logo.png" },
        { "logo.png", "", "", "logo.png" },
        { "index", "html", "www", "www/index.html" },
        { "intro", "html", "www", "en.lproj/www/intro.html" },
        { "banner", "png", "", "zh-Hans.lproj/banner.png" },
        { "intro", "html", "", std::nullopt },
        { "Localizable", "strings", "", "en.lproj/Localizable.strings" },
        { "index", "html", "", std::nullopt },
        { "logo", "jpg", "", std::nullopt },
        { "", "png", "", std::nullopt },
        { "../outside", "png", "", std::nullopt },
        { "outside", "png", "..", std::nullopt },
        { "../../outside", "png", "www", std::nullopt },
        { "www/../logo", "png", "", "logo.png" },
        { "../logo", "png", "www", "logo.png" },
    };
    auto shell = bundle();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.subdirectory) + "/" + c.name + "." + c.type);
        auto path = shell->pathForResource(c.name, c.type, c.subdirectory);
        if (!c.found) {
            // The streamed message is evaluated only when the expectation fails, that is, when
            // path holds a value.
            EXPECT_FALSE(path) << *path;
            continue;
        }
        ASSERT_TRUE(path);
        // The returned path may keep ".." segments, so it is normalized before being made relative
        // to root.
        EXPECT_EQ(path->lexically_normal().lexically_relative(root), Path(*c.found));
    }
    // An absolute path pointing outside the bundle is refused like a relative one.
    EXPECT_FALSE(shell->pathForResource((root.parent_path() / "outside").string(), "png")) << "an absolute name";
}

TEST_F(BundleTest, LocalizedStringsFollowTheLanguagesAndFallBack)
{
    put("Info.plist", infoPlist(PlistFormat::xml));
    // The table has a comment and escaped newline and quotes, which the parser must turn into a
    // real newline and quotes.
    put("en.lproj/Localizable.strings",
        "/* shown on launch */\n\"greeting\" = \"Hello,\\n\\\"%@\\\"\";\n\"only.en\" = \"English only\";\n");
    put("en.lproj/Errors.strings", "\"e1\" = \"Failed\";");
    put("zh-Hans.lproj/Localizable.strings", "\"greeting\" = \"\u4f60\u597d\";");
    put("Base.lproj/Localizable.strings", "\"only.base\" = \"Base\";");

    struct Case {
        char const* language;
        char const* key;
        char const* value;
        char const* table;
        char const* expected;
    } const cases[] = {
        { "en", "greeting", "", "", "Hello,\n\"%@\"" },
        { "en-GB", "greeting", "", "", "Hello,\n\"%@\"" },
        { "en", "e1", "", "Errors", "Failed" },
        { "en", "e1", "", "", "e1" },
        { "en", "missing", "Default", "", "Default" },
        { "en", "missing", "", "", "missing" },
        { "en", "greeting", "", "NoSuchTable", "greeting" },
        { "zh-Hans", "greeting", "", "", "\u4f60\u597d" },
        { "zh-Hans", "only.en", "", "", "English only" },
        { "zh-Hans", "only.base", "", "", "Base" },
    };
    // Opened once before the loop, so each lookup must follow the language set after the bundle
    // was made.
    auto shell = bundle();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.table + ":" + c.key);
        NSBundle::setPreferredLanguage(c.language);
        EXPECT_EQ(shell->localizedString(c.key, c.value, c.table), c.expected);
    }
}

TEST_F(BundleTest, ReadsPlistFormStringsTables)
{
    auto table = Value::dictionary({ { "title", "Title \"q\"" } });
    // A strings table may also be a plist dictionary, in XML or binary form. {} below leaves the
    // value empty and names the table to read.
    put("en.lproj/Localizable.strings", plistFromValue(table, PlistFormat::xml).value());
    put("en.lproj/Binary.strings", plistFromValue(table, PlistFormat::binary).value());
    EXPECT_EQ(bundle()->localizedString("title"), "Title \"q\"");
    EXPECT_EQ(bundle()->localizedString("title", {}, "Binary"), "Title \"q\"");
}

TEST_F(BundleTest, BrokenStringsTableAnswersTheFallbackAndLogs)
{
    put("en.lproj/Localizable.strings", "\"a\" = \"1\"\n\"b\" = \"2\";");
    SystemLog::clear();
    // The whole table is refused, so even "a", written before the error, answers the fallback.
    EXPECT_EQ(bundle()->localizedString("a", "fallback"), "fallback");
    auto lines = SystemLog::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, SystemLog::Level::error);
    EXPECT_NE(lines[0].text.find("Localizable.strings"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("line 2"), std::string::npos) << lines[0].text;
}

TEST_F(BundleTest, PreferredLanguagesKeepTheirOrderAndNeverRunOut)
{
    NSBundle::setPreferredLanguages({ "vi-VN", "en-US" });
    EXPECT_EQ(NSBundle::preferredLanguages(), (std::vector<std::string> { "vi-VN", "en-US" }));
    EXPECT_EQ(NSBundle::preferredLanguage(), "vi-VN");
    // An empty list becomes ["en"], so preferredLanguage always has a first entry.
    NSBundle::setPreferredLanguages({});
    EXPECT_EQ(NSBundle::preferredLanguages(), std::vector<std::string> { "en" });
    // Setting one language replaces the whole list rather than putting it in front.
    NSBundle::setPreferredLanguage("zh-Hant-TW");
    EXPECT_EQ(NSBundle::preferredLanguages(), std::vector<std::string> { "zh-Hant-TW" });
    NSBundle::resetPreferredLanguages();
    EXPECT_EQ(NSBundle::preferredLanguage(), "en");
}

// A device's language names its script and region: its tables are found under each shorter
// form, and the next language is asked before the development region.
TEST_F(BundleTest, EveryPreferredLanguageAndItsShorterFormsAreSearched)
{
    put("Info.plist", infoPlist(PlistFormat::xml));
    put("zh-Hans.lproj/Localizable.strings", "\"title\" = \"\u7b80\";");
    put("zh.lproj/Localizable.strings", "\"title\" = \"\u4e2d\"; \"zh.only\" = \"zh\";");
    put("vi.lproj/Localizable.strings", "\"title\" = \"vi\";");
    put("en.lproj/Localizable.strings", "\"title\" = \"en\";");

    struct Case {
        std::vector<std::string> languages;
        char const* key;
        char const* expected;
    } const cases[] = {
        { { "zh-Hans-CN" }, "title", "\u7b80" },
        { { "zh-Hant-TW" }, "title", "\u4e2d" },
        { { "zh-Hans-CN" }, "zh.only", "zh" },
        { { "fr-FR", "vi-VN" }, "title", "vi" },
        { { "fr-FR", "de" }, "title", "en" },
    };
    auto shell = bundle();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.languages.front() + " " + c.key);
        NSBundle::setPreferredLanguages(c.languages);
        EXPECT_EQ(shell->localizedString(c.key), c.expected);
    }
}

TEST_F(BundleTest, LocalizationFoldersAreResourcesOfTypeLproj)
{
    put("vi.lproj/Localizable.strings", "");
    // A vi.lproj nested inside zh-Hans.lproj must not be taken for the top-level vi.lproj,
    // although zh-Hans is preferred.
    put("zh-Hans.lproj/vi.lproj/x.strings", "");
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(root / "en.lproj", true));
    NSBundle::setPreferredLanguage("zh-Hans");
    auto shell = bundle();
    EXPECT_EQ(shell->pathForResource("vi", "lproj"), root / "vi.lproj");
    EXPECT_EQ(shell->pathForResource("en", "lproj"), root / "en.lproj") << "an empty folder is there too";
    EXPECT_FALSE(shell->pathForResource("fr", "lproj"));
    // A .lproj folder opens as a bundle of its own, and resources are found directly inside it.
    auto vietnamese = NSBundle::bundleWithPath(*shell->pathForResource("vi", "lproj"));
    ASSERT_TRUE(vietnamese);
    EXPECT_EQ(vietnamese->pathForResource("Localizable", "strings"), root / "vi.lproj" / "Localizable.strings");
}

TEST_F(BundleTest, LocalizedInfoDictionaryIsTheFirstInfoPlistTableFound)
{
    put("Info.plist", infoPlist(PlistFormat::xml));
    put("en.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Shell\"; \"NSCameraUsageDescription\" = \"Scans\";");
    put("vi.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"V\u1ecf\";");

    NSBundle::setPreferredLanguages({ "vi-VN", "en" });
    // Only the vi table is used, so NSCameraUsageDescription from en does not appear.
    EXPECT_EQ(Value(bundle()->localizedInfoDictionary()), Value::dictionary({ { "CFBundleDisplayName", "V\u1ecf" } }))
        << "one table, not a merge";
    // fr has no table, so the development region's en table is used.
    NSBundle::setPreferredLanguage("fr");
    EXPECT_EQ(Value(bundle()->localizedInfoDictionary()),
        Value::dictionary({ { "CFBundleDisplayName", "Shell" }, { "NSCameraUsageDescription", "Scans" } }))
        << "the development region's";
    // infoDictionary keeps the Info.plist value; it is not the localized one.
    EXPECT_EQ(bundle()->infoDictionary()["CFBundleDisplayName"], Value("Shell"));

    auto& files = NSFileManager::defaultManager();
    // With en.lproj gone, neither fr nor en has a table, so the localized dictionary is empty.
    ASSERT_TRUE(files.removeItemAtPath(root / "en.lproj"));
    EXPECT_TRUE(bundle()->localizedInfoDictionary().empty());
}

}
}
