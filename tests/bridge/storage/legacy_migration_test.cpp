/*
 * Checks how the storage plugin carries data from its two legacy files into the app's storage
 * domain when the plugin is first made. Each test writes a plist or an enciphered keyed archive
 * into the data folder, makes the plugin with a first call, and then compares the domain's items
 * and checks whether the file is still there. Only string values are carried over. An unreadable
 * file is deleted with nothing migrated, and a failed write keeps the file for the next start.
 * With both files present, only one is migrated per start, the plist first.
 */
#include "bridge/storage/legacy_storage_migration.h"
#include "bridge/storage/tgn_storage.h"
#include "runtime/app/tmb_storage_domain.h"
#include "tests/support/sqlite_write_lock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/system_log.h"
#include "runtime/app/tmb_storage_domain.h"
#include "tests/support/legacy_fixtures.h"
#include "tests/bridge/storage/storage_fixture.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using bridge::kLegacyArchiveFileName;
using bridge::kLegacyPlistFileName;
using foundation::Value;
using storagefixtures::StorageFixture;

// Encodes a value as a plist in the given format. A failed encode fails the test and yields empty
// bytes, so the case still runs to its checks.
Value::Bytes plistOf(Value const& value, foundation::PlistFormat format)
{
    auto bytes = foundation::plistFromValue(value, format);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : Value::Bytes();
}

// Builds the archive file's bytes: a keyed archive enciphered with the plugin's default legacy
// key, unless another key is given.
Value::Bytes archiveOf(Value const& value, std::string_view key = TGNStorage::kDefaultLegacyArchiveKey)
{
    return storagefixtures::encipher(storagefixtures::keyedArchive(value), key);
}

Value::Bytes bytesOf(std::string_view text) { return Value::Bytes(text.begin(), text.end()); }

class LegacyMigration : public StorageFixture {
protected:
    // The first call makes the plugin, which migrates at its start.
    Value::Dictionary migrated()
    {
        // Any call would do. getLength changes no items, so what items() returns afterwards is
        // only what migration put there.
        sync("getLength", Value::array({}));
        return items();
    }
};

struct PlistCase {
    char const* name;
    foundation::PlistFormat format;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(PlistCase const& c, std::ostream* os) { *os << c.name; }

class LegacyPlistMigration : public LegacyMigration, public testing::WithParamInterface<PlistCase> { };

TEST_P(LegacyPlistMigration, CarriesStringEntriesOverAndDeletesTheFile)
{
    writeDataFile(kLegacyPlistFileName,
        plistOf(Value::dictionary({ { "a", "1" }, { "number", 5 }, { "flag", true }, { "b", "2" } }), GetParam().format));
    // Of the four entries only the two strings arrive; the number and the bool are dropped.
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "a", "1" }, { "b", "2" } }));
    EXPECT_FALSE(dataFileExists(kLegacyPlistFileName));
}

INSTANTIATE_TEST_SUITE_P(Formats, LegacyPlistMigration,
    testing::Values(PlistCase { "Xml", foundation::PlistFormat::xml }, PlistCase { "Binary", foundation::PlistFormat::binary }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(LegacyMigration, ArchiveCarriesStringEntriesOverAndIsDeleted)
{
    writeDataFile(kLegacyArchiveFileName,
        archiveOf(Value::dictionary({ { "a", "1" }, { "count", 2 }, { "list", Value::array({ "x" }) }, { "b", "2" } })));
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "a", "1" }, { "b", "2" } }));
    EXPECT_FALSE(dataFileExists(kLegacyArchiveFileName));
}

TEST_F(LegacyMigration, WithBothFilesThePlistGoesFirstAndTheArchiveAtTheNextStart)
{
    writeDataFile(kLegacyPlistFileName, plistOf(Value::dictionary({ { "fromPlist", "p" } }), foundation::PlistFormat::xml));
    writeDataFile(kLegacyArchiveFileName, archiveOf(Value::dictionary({ { "fromArchive", "a" } })));

    // The first start takes only the plist and leaves the archive in place.
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "fromPlist", "p" } }));
    EXPECT_FALSE(dataFileExists(kLegacyPlistFileName));
    EXPECT_TRUE(dataFileExists(kLegacyArchiveFileName));

    // A clean restart keeps the plist's items, and this start then migrates the archive on top of
    // them.
    reopen(true);
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "fromPlist", "p" }, { "fromArchive", "a" } }));
    EXPECT_FALSE(dataFileExists(kLegacyArchiveFileName));
}

struct UnreadableCase {
    char const* name;
    char const* file;
    Value::Bytes bytes;
};

void PrintTo(UnreadableCase const& c, std::ostream* os) { *os << c.name; }

class LegacyUnreadable : public LegacyMigration, public testing::WithParamInterface<UnreadableCase> { };

TEST_P(LegacyUnreadable, MigratesNothingAndStillDeletesTheFile)
{
    writeDataFile(GetParam().file, GetParam().bytes);
    // An unreadable file leaves an empty domain rather than making the call fail.
    EXPECT_EQ(Value(migrated()), Value(Value::Dictionary {}));
    EXPECT_FALSE(dataFileExists(GetParam().file));
}

// The six cases cover a wrong key, an archive that is not enciphered, enciphered text that is no
// archive, an archive whose root is an array, a truncated plist, and a plist whose root is an
// array.
INSTANTIATE_TEST_SUITE_P(Cases, LegacyUnreadable,
    testing::Values(
        UnreadableCase { "ArchiveUnderAnotherKey", kLegacyArchiveFileName,
            archiveOf(Value::dictionary({ { "a", "1" } }), "another16charkey") },
        UnreadableCase { "ArchiveNotEnciphered", kLegacyArchiveFileName, storagefixtures::keyedArchive(Value::dictionary({ { "a", "1" } })) },
        UnreadableCase { "ArchiveEnciphersNoArchive", kLegacyArchiveFileName,
            storagefixtures::encipher(bytesOf("just some text"), TGNStorage::kDefaultLegacyArchiveKey) },
        UnreadableCase { "ArchiveOfAnArray", kLegacyArchiveFileName, archiveOf(Value::array({ "a", "1" })) },
        UnreadableCase { "PlistCorrupt", kLegacyPlistFileName, bytesOf("<plist><dict><key>a</key>") },
        UnreadableCase { "PlistOfAnArray", kLegacyPlistFileName, plistOf(Value::array({ "a" }), foundation::PlistFormat::xml) }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(LegacyMigration, MigratedItemsSurviveAStopBeforeClose)
{
    writeDataFile(kLegacyArchiveFileName, archiveOf(Value::dictionary({ { "a", "1" } })));
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "a", "1" } }));

    // Dropping the in-memory domain before closing means the item can only come back from disk, so
    // migration must have written it through.
    reopen(false);
    EXPECT_EQ(sync("getItem", Value::array({ "a" })), SyncAnswer(Value("string:1")));
}

TEST_F(LegacyMigration, AFailedWriteKeepsTheFileForTheNextStart)
{
    // Opens the app's domain on the data folder before the lock is taken on its database file.
    TMBStorageDomain::create(appID())->setRootPath(dataFolder());
    writeDataFile(kLegacyPlistFileName, plistOf(Value::dictionary({ { "a", "1" } }), foundation::PlistFormat::binary));
    {
        // Another writer holds the database, so migration cannot store the item. The lock is
        // released at the end of this block.
        testsupport::SqliteWriteLock otherWriter(dataFolder() / TMBStorageDomain::fileName);
        ASSERT_TRUE(otherWriter.held());
        migrated();
    }
    EXPECT_TRUE(dataFileExists(kLegacyPlistFileName));

    // Once the lock is gone, the next start migrates the kept file and only then deletes it.
    reopen(false);
    EXPECT_EQ(Value(migrated()), Value::dictionary({ { "a", "1" } }));
    EXPECT_FALSE(dataFileExists(kLegacyPlistFileName));
}

TEST_F(LegacyMigration, NeverLogsTheKey)
{
    foundation::SystemLog::clear();
    // The archive is under another key, so deciphering with the default key fails and the failure
    // path's logging is exercised as well.
    writeDataFile(kLegacyArchiveFileName, archiveOf(Value::dictionary({ { "a", "1" } }), "another16charkey"));
    migrated();
    for (auto const& line : foundation::SystemLog::lines())
        EXPECT_EQ(line.text.find(TGNStorage::kDefaultLegacyArchiveKey), std::string::npos) << line.text;
}

class LegacyMigrationWithKeySetting : public StorageFixture {
protected:
    // Sixteen characters long, like the other key the tests use.
    static constexpr char kKey[] = "a-key-of-16-char";

    // The setting sits under storage, argument, legacyArchiveKey in the app's features.
    LegacyMigrationWithKeySetting()
        : StorageFixture(Value::dictionary(
              { { "storage", Value::dictionary({ { "argument", Value::dictionary({ { "legacyArchiveKey", kKey } }) } }) } }))
    {
    }
};

TEST_F(LegacyMigrationWithKeySetting, ReadsTheArchiveWithTheConfiguredKey)
{
    writeDataFile(kLegacyArchiveFileName, archiveOf(Value::dictionary({ { "a", "1" } }), kKey));
    sync("getLength", Value::array({}));
    EXPECT_EQ(Value(items()), Value::dictionary({ { "a", "1" } }));
}

}
