/*
 * Checks how QNLocalizable looks up text for two audiences, dev and user. The fixture writes a
 * temporary main bundle whose resource bundle holds zh-Hans tables: the dev table has "File not
 * found" and the user table has "Cancel". It restores the previous bundle path and language on
 * teardown. A table set in code wins, then the bundle's table, then the key itself. A language
 * tries each shorter form, such as zh-Hans-CN then zh-Hans or pt-BR then pt, and then the next
 * preferred language before falling back to the key.
 */
#include "runtime/localization/qn_localizable.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "runtime/register_runtime_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::NSBundle;

// A main bundle holding the runtime's resource bundle with Chinese tables.
class QNLocalizableTest : public testsupport::FreshProcessFixture {
protected:
    // The previous bundle path and language are saved before anything changes, so the destructor
    // can put them back.
    QNLocalizableTest()
        : m_previousMainBundle(NSBundle::mainBundle()->bundlePath())
        , m_previousLanguage(NSBundle::preferredLanguage())
    {
        runtime::registerRuntimeClasses();
        auto mainBundle = m_sandbox.sandbox().home() / "Shell.app";
        auto lproj = mainBundle / QNLocalizable::kResourceBundleName / "zh-Hans.lproj";
        write(lproj / "DevLocalizable.strings", "\"File not found\" = \"找不到文件\";\n");
        write(lproj / "UserLocalizable.strings", "\"Cancel\" = \"取消\";\n");
        // Pointing the main bundle at the temporary folder is what makes these tables visible to
        // lookups.
        NSBundle::setMainBundlePath(mainBundle);
    }

    ~QNLocalizableTest() override
    {
        NSBundle::setMainBundlePath(m_previousMainBundle);
        NSBundle::setPreferredLanguage(m_previousLanguage);
    }

    // A failed ASSERT here only returns from write; the test itself carries on.
    static void write(std::filesystem::path const& path, std::string_view text)
    {
        auto& files = foundation::NSFileManager::defaultManager();
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, text));
    }

private:
    foundation::TemporarySandbox m_sandbox;
    std::filesystem::path m_previousMainBundle;
    std::string m_previousLanguage;
};

TEST_F(QNLocalizableTest, EnglishKeysAreTheirOwnText)
{
    // No English table exists, so each key comes back as its own text.
    NSBundle::setPreferredLanguage("en");
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("File not found"), "File not found");
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "Cancel");
}

TEST_F(QNLocalizableTest, BundleTablesServeTheirLanguageAndAudience)
{
    NSBundle::setPreferredLanguage("zh-Hans");
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("File not found"), "找不到文件");
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "取消");
    // Each audience has its own table.
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("Cancel"), "Cancel");
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("File not found"), "File not found");
    // A key missing from an existing table falls back to the key itself.
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("Unknown Error"), "Unknown Error");
}

TEST_F(QNLocalizableTest, SetTablesWinAndFallBackFromRegionToLanguage)
{
    QNLocalizable::setTable(QNLocalizable::Audience::user, "zh-Hans", { { "Cancel", "算了" } });
    QNLocalizable::setTable(QNLocalizable::Audience::dev, "pt", { { "File not found", "Arquivo não encontrado" } });

    NSBundle::setPreferredLanguage("zh-Hans");
    // The table set in code overrides the bundle's "取消" for the same language and audience.
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "算了");
    // A key the set table lacks still comes from the bundle.
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("File not found"), "找不到文件");

    NSBundle::setPreferredLanguage("pt-BR");
    EXPECT_EQ(QNLocalizable::devLocalizedStringForKey("File not found"), "Arquivo não encontrado");
    // pt only has a dev table and the bundle has no pt table, so the user lookup falls back to the
    // key.
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "Cancel");
}

// A device names its language with script and region: the tables of each shorter form serve it.
TEST_F(QNLocalizableTest, ADevicesLanguageWithScriptAndRegionFindsItsTables)
{
    QNLocalizable::setTable(QNLocalizable::Audience::user, "zh-Hans", { { "Done", "完成" } });
    NSBundle::setPreferredLanguages({ "zh-Hans-CN", "en" });
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Done"), "完成");
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "取消") << "the bundle's zh-Hans table";
    NSBundle::setPreferredLanguages({ "fr-FR", "zh-Hans-CN" });
    // fr-FR finds no table, so the lookup moves on to the next preferred language, zh-Hans-CN.
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Done"), "完成") << "the second language before English keys";
}

TEST_F(QNLocalizableTest, ASetBundleReplacesTheMainBundlesOne)
{
    auto other = foundation::Sandbox::current()->home() / "Other.bundle";
    write(other / "zh-Hans.lproj" / "UserLocalizable.strings", "\"Cancel\" = \"取消了\";\n");
    QNLocalizable::setResourceBundle(NSBundle::bundleWithPath(other));

    NSBundle::setPreferredLanguage("zh-Hans");
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "取消了");
    // nullptr goes back to the main bundle's resource bundle.
    QNLocalizable::setResourceBundle(nullptr);
    EXPECT_EQ(QNLocalizable::userLocalizedStringForKey("Cancel"), "取消");
}

}
