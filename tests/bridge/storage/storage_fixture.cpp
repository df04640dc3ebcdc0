/*
 * Implements the storage test fixture on top of a TestApp with the storage plugin configured.
 * Calls go from the main frame: sync() goes through execSync and async() through a call on
 * callback "cb". Each of them fails the test when the host refuses, but still returns an empty
 * answer. Items are read either from the StorageManager's live domain or from a fresh domain
 * object on the data folder, which shows what a new process would see.
 */
#include "tests/bridge/storage/storage_fixture.h"

#include "bridge/storage/register_storage_classes.h"
#include "platform/foundation/file_manager.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace storagefixtures {
namespace {

runtime::testing::TestApp::Options optionsWith(foundation::Value features)
{
    runtime::testing::TestApp::Options options;
    options.plugins = { { "storage", "TGNStorage" } };
    options.features = std::move(features);
    return options;
}

// Lists every key the domain reports together with its item. A listed key whose item cannot be
// read shows as "<missing>", so the comparison fails visibly.
foundation::Value::Dictionary itemsOf(TMBStorageDomain const& domain)
{
    foundation::Value::Dictionary items;
    for (auto const& key : domain.getAllKeys())
        items.set(key, domain.getItem(key).value_or("<missing>"));
    return items;
}

}

StorageFixture::StorageFixture(Value features) : app(optionsWith(std::move(features)))
{
    // The plugin is made on the first call, after this.
    bridge::registerStorageClasses();
}

std::filesystem::path StorageFixture::dataFolder() const { return app.app()->appInfo()->dataPath(); }

std::string const& StorageFixture::appID() const { return app.app()->appInfo()->appID(); }

StorageFixture::SyncAnswer StorageFixture::sync(std::string const& action, Value arguments)
{
    auto answer = app.execSync(*app.mainFrame(), "storage", action, std::move(arguments));
    EXPECT_TRUE(answer) << action << ": " << answer.error().description();
    return answer ? *answer : SyncAnswer();
}

std::vector<StorageFixture::Result> StorageFixture::async(std::string const& action, Value arguments)
{
    // Cleared first so the answer holds only what this call produced.
    app.recorder().clear();
    auto answers = app.call(*app.mainFrame(), "storage", action, std::move(arguments), "cb");
    EXPECT_TRUE(answers) << action << ": " << answers.error().description();
    return answers ? *answers : std::vector<Result> {};
}

foundation::Value::Dictionary StorageFixture::items() const
{
    auto domain = StorageManager::storageWithDomain(appID());
    // With no domain registered, the result is an empty dictionary.
    return domain ? itemsOf(*domain) : Value::Dictionary();
}

foundation::Value::Dictionary StorageFixture::itemsOnDisk() const
{
    // A new domain object, not the one the running plugin holds, so only what reached the file is
    // read.
    auto fresh = TMBStorageDomain::create(appID());
    fresh->setRootPath(dataFolder());
    return itemsOf(*fresh);
}

void StorageFixture::reopen(bool cleanly)
{
    // Dropping the domains before close keeps close from saving them, so only items already
    // written survive.
    if (!cleanly)
        StorageManager::removeAllDomains();
    app.app()->close();
    // Dropped again so that the restarted app builds its domain from the file.
    StorageManager::removeAllDomains();
    app.app()->start();
    app.runUntilIdle();
}

void StorageFixture::writeDataFile(std::string const& name, Value::Bytes const& bytes)
{
    auto written = foundation::NSFileManager::defaultManager().writeFileAtomically(dataFolder() / name, bytes);
    // ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(written) << written.error().description();
}

bool StorageFixture::dataFileExists(std::string const& name) const
{
    return foundation::NSFileManager::defaultManager().fileExistsAtPath(dataFolder() / name);
}

}
