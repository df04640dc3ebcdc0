/*
 * Tests the per-app key-value storage domain and the manager that answers one domain per name.
 * Each test gets a temporary sandbox, and `TearDown` removes every domain from the manager, so the
 * shared "app" domain starts empty. `reopened` builds an independent domain on the same root
 * folder, which shows what is on disk. Persistent sets, removals and clears reach disk at once,
 * while plain sets wait for the next write. The other tests cover key order, write cost beside a
 * large item, import of an older store file, in-memory items set before a root, failures answered
 * as results, and concurrent use.
 */
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_storage_domain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class StorageDomain : public ::testing::Test {
protected:
    void TearDown() override { StorageManager::removeAllDomains(); }

    std::filesystem::path root() const { return sandbox.sandbox().home() / "data"; }

    // A fresh domain on the same folder, as after a restart.
    Ref<TMBStorageDomain> reopened() const
    {
        // Made directly rather than through the manager, so it never shares state with the domain
        // under test.
        auto domain = TMBStorageDomain::create("app");
        domain->setRootPath(root());
        return domain;
    }

    foundation::TemporarySandbox sandbox;
};

TEST_F(StorageDomain, PersistentItemsWriteThroughAndPlainOnesWaitForTheNextWrite)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());

    ASSERT_TRUE(domain->setItemPersistent("kept", "1"));
    domain->setItem("plain", "2");
    // Only the persistent item is on disk yet; the plain one waits for a serialise.
    EXPECT_EQ(reopened()->getAllKeys(), std::vector<std::string> { "kept" });

    ASSERT_TRUE(StorageManager::serializeStorageWithDomain("app"));
    auto after = reopened();
    EXPECT_EQ(after->getAllKeys(), (std::vector<std::string> { "kept", "plain" }));
    EXPECT_EQ(after->getItem("plain"), "2");

    // A later persistent set also writes the pending plain item "later", so disk gets all three
    // keys in insertion order.
    domain->setItem("later", "3");
    ASSERT_TRUE(domain->setItemPersistent("kept", "4"));
    EXPECT_EQ(reopened()->getAllKeys(), (std::vector<std::string> { "kept", "plain", "later" }));
    EXPECT_EQ(reopened()->getItem("kept"), "4");
}

TEST_F(StorageDomain, ItemsKeepTheirOrderAndAnswerByKeyAndPosition)
{
    auto domain = TMBStorageDomain::create("app");
    domain->setItem("b", "1");
    domain->setItem("a", "2");
    // Setting "b" again replaces its value but keeps its first position, so the length is 2 and
    // key(0) is "b".
    domain->setItem("b", "3");

    EXPECT_EQ(domain->length(), 2u);
    EXPECT_EQ(domain->getItem("b"), "3");
    EXPECT_EQ(domain->getItem("missing"), std::nullopt);
    EXPECT_EQ(domain->key(0), "b");
    EXPECT_EQ(domain->key(1), "a");
    // A position past the end answers nullopt. Removing an absent key answers false.
    EXPECT_EQ(domain->key(2), std::nullopt);
    EXPECT_TRUE(domain->removeItem("b"));
    EXPECT_FALSE(domain->removeItem("b"));
    EXPECT_EQ(domain->getAllKeys(), std::vector<std::string> { "a" });
    domain->clear();
    EXPECT_EQ(domain->length(), 0u);
}

TEST_F(StorageDomain, RemovalsAndClearsAreWrittenAtOnce)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());
    ASSERT_TRUE(domain->setItemPersistent("a", "1"));
    ASSERT_TRUE(domain->setItemPersistent("b", "2"));

    // A plain `removeItem` still reaches disk at once. The re-added "a" then goes to the end,
    // after "b".
    domain->removeItem("a");
    EXPECT_EQ(reopened()->getAllKeys(), std::vector<std::string> { "b" });
    ASSERT_TRUE(domain->setItemPersistent("a", "3"));
    EXPECT_EQ(reopened()->getAllKeys(), (std::vector<std::string> { "b", "a" }));
    domain->clear();
    EXPECT_EQ(reopened()->length(), 0u);
    ASSERT_TRUE(domain->serialize());
}

// Bytes this process has handed to write calls so far.
std::uint64_t bytesWrittenByThisProcess()
{
    // Reads Linux's per-process I/O counters as name/value pairs; "wchar:" counts bytes passed to
    // write calls. If it is missing, the function records a failure and answers 0.
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "wchar:")
            return value;
    }
    ADD_FAILURE() << "no write count in /proc/self/io";
    return 0;
}

TEST_F(StorageDomain, ASetBesideALargeItemWritesAboutTheChangeNotTheStore)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());
    // 8 << 20 is 8 MiB. One more persistent set follows before the count starts, so only the ten
    // small sets are measured.
    ASSERT_TRUE(domain->setItemPersistent("large", std::string(8 << 20, 'x')));
    ASSERT_TRUE(domain->setItemPersistent("warm", "0"));

    auto const before = bytesWrittenByThisProcess();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(domain->setItemPersistent("small" + std::to_string(i), "value"));
    auto const written = bytesWrittenByThisProcess() - before;

    // Each set writes a page or two of the log, where a rewrite would write 8 MiB.
    EXPECT_LT(written, 10u * 64 * 1024) << written;
    // The bound is 640 KiB for ten sets, far below even one 8 MiB rewrite. The large item must
    // still read back whole.
    EXPECT_EQ(reopened()->getItem("large")->size(), std::size_t(8 << 20));
}

TEST_F(StorageDomain, AnOlderStoreFileIsImportedOnceAndRemoved)
{
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.createDirectoryAtPath(root(), true));
    // The older file holds a non-string "n": 3, which is skipped. "b" and "a" keep their file
    // order, and the file is deleted after the import.
    ASSERT_TRUE(files.writeFileAtomically(root() / TMBStorageDomain::legacyFileName, R"({"b": "1", "a": "2", "n": 3})"));

    auto first = reopened();
    EXPECT_EQ(first->getAllKeys(), (std::vector<std::string> { "b", "a" }));
    EXPECT_FALSE(files.fileExistsAtPath(root() / TMBStorageDomain::legacyFileName));
    ASSERT_TRUE(first->setItemPersistent("a", "new"));

    // Left behind by a stop between the import and the deletion: what the store has wins.
    ASSERT_TRUE(files.writeFileAtomically(root() / TMBStorageDomain::legacyFileName, R"({"a": "2", "c": "3"})"));
    auto again = reopened();
    // "c" is new and appended, but the store's "a" keeps "new" over the file's "2".
    EXPECT_EQ(again->getAllKeys(), (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_EQ(again->getItem("a"), "new");
}

TEST_F(StorageDomain, ItemsSetBeforeTheRootWinOverTheFile)
{
    // Disk holds k=old when a rootless domain sets k=new in memory. Loading the file on
    // setRootPath must not overwrite it.
    ASSERT_TRUE(reopened()->setItemPersistent("k", "old"));
    auto domain = TMBStorageDomain::create("app");
    domain->setItem("k", "new");

    domain->setRootPath(root());

    EXPECT_EQ(domain->getItem("k"), "new");
}

TEST_F(StorageDomain, FailuresComeBackAsResults)
{
    auto unrooted = TMBStorageDomain::create("app");
    // Without a root, writes fail but the item stays readable in memory. An unknown domain cannot
    // be serialised, and `storageWithDomain` does not create one.
    EXPECT_FALSE(unrooted->serialize());
    EXPECT_FALSE(unrooted->setItemPersistent("k", "v"));
    EXPECT_EQ(unrooted->getItem("k"), "v");
    EXPECT_FALSE(StorageManager::serializeStorageWithDomain("nobody"));
    EXPECT_FALSE(StorageManager::storageWithDomain("nobody"));

    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.createDirectoryAtPath(root(), true));
    // A garbage store file (4096 bytes) and an unreadable older file.
    ASSERT_TRUE(files.writeFileAtomically(root() / TMBStorageDomain::fileName, std::string(4096, 'g')));
    ASSERT_TRUE(files.writeFileAtomically(root() / TMBStorageDomain::legacyFileName, "{not json"));
    auto fresh = reopened();
    EXPECT_EQ(fresh->length(), 0u);
    // The unreadable files are kept, the store begins anew.
    EXPECT_EQ(files.contentsOfFileAtPath(root() / (std::string(TMBStorageDomain::fileName) + ".unreadable"))->size(), 4096u);
    EXPECT_TRUE(files.fileExistsAtPath(root() / TMBStorageDomain::legacyFileName));
    // After starting anew, persistent writes work again on the same root.
    ASSERT_TRUE(fresh->setItemPersistent("k", "v"));
    EXPECT_EQ(reopened()->getItem("k"), "v");
}

TEST_F(StorageDomain, ManagerAnswersOneDomainPerName)
{
    auto first = StorageManager::activeStorageWithDomain("app");
    // `activeStorageWithDomain` creates on first use and then answers the same object. A different
    // name gets a different domain.
    EXPECT_EQ(StorageManager::activeStorageWithDomain("app"), first);
    EXPECT_EQ(StorageManager::storageWithDomain("app"), first);
    EXPECT_NE(StorageManager::activeStorageWithDomain("other"), first);
}

TEST_F(StorageDomain, ConcurrentWritersAndReadersLoseNothing)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());
    constexpr int kThreads = 4;
    constexpr int kItems = 50;
    std::vector<std::thread> threads;
    // 4 threads × 50 unique keys "t:i", every tenth set persistent, with reads interleaved. All
    // 200 must be present in memory and after a reopen; "3:49" is the last key of the last thread.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            auto shared = StorageManager::activeStorageWithDomain("app");
            for (int i = 0; i < kItems; ++i) {
                std::string const key = std::to_string(t) + ":" + std::to_string(i);
                if (i % 10 == 0)
                    (void)shared->setItemPersistent(key, key);
                else
                    shared->setItem(key, key);
                (void)shared->getAllKeys();
                (void)shared->length();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(domain->length(), static_cast<std::size_t>(kThreads * kItems));
    ASSERT_TRUE(domain->serialize());
    auto after = reopened();
    EXPECT_EQ(after->length(), static_cast<std::size_t>(kThreads * kItems));
    EXPECT_EQ(after->getItem("3:49"), "3:49");
}

}
