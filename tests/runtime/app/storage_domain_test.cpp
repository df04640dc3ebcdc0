#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_storage_domain.h"

#include <gtest/gtest.h>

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
        auto domain = TMBStorageDomain::create("app");
        domain->setRootPath(root());
        return domain;
    }

    foundation::TemporarySandbox sandbox;
};

TEST_F(StorageDomain, PersistentItemsWriteThroughAndPlainOnesWaitForSerialize)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());

    ASSERT_TRUE(domain->setItemPersistent("kept", "1"));
    domain->setItem("plain", "2");
    EXPECT_EQ(reopened()->getAllKeys(), std::vector<std::string> { "kept" });

    ASSERT_TRUE(StorageManager::serializeStorageWithDomain("app"));
    auto after = reopened();
    EXPECT_EQ(after->getAllKeys(), (std::vector<std::string> { "kept", "plain" }));
    EXPECT_EQ(after->getItem("plain"), "2");
}

TEST_F(StorageDomain, ItemsKeepTheirOrderAndAnswerByKeyAndPosition)
{
    auto domain = TMBStorageDomain::create("app");
    domain->setItem("b", "1");
    domain->setItem("a", "2");
    domain->setItem("b", "3");

    EXPECT_EQ(domain->length(), 2u);
    EXPECT_EQ(domain->getItem("b"), "3");
    EXPECT_EQ(domain->getItem("missing"), std::nullopt);
    EXPECT_EQ(domain->key(0), "b");
    EXPECT_EQ(domain->key(1), "a");
    EXPECT_EQ(domain->key(2), std::nullopt);
    EXPECT_TRUE(domain->removeItem("b"));
    EXPECT_FALSE(domain->removeItem("b"));
    EXPECT_EQ(domain->getAllKeys(), std::vector<std::string> { "a" });
    domain->clear();
    EXPECT_EQ(domain->length(), 0u);
}

TEST_F(StorageDomain, RemovalsAndClearsPersistOnSerialize)
{
    auto domain = StorageManager::activeStorageWithDomain("app");
    domain->setRootPath(root());
    ASSERT_TRUE(domain->setItemPersistent("a", "1"));
    ASSERT_TRUE(domain->setItemPersistent("b", "2"));

    domain->removeItem("a");
    ASSERT_TRUE(domain->serialize());
    EXPECT_EQ(reopened()->getAllKeys(), std::vector<std::string> { "b" });
    domain->clear();
    ASSERT_TRUE(domain->serialize());
    EXPECT_EQ(reopened()->length(), 0u);
}

TEST_F(StorageDomain, ItemsSetBeforeTheRootWinOverTheFile)
{
    ASSERT_TRUE(reopened()->setItemPersistent("k", "old"));
    auto domain = TMBStorageDomain::create("app");
    domain->setItem("k", "new");

    domain->setRootPath(root());

    EXPECT_EQ(domain->getItem("k"), "new");
}

TEST_F(StorageDomain, FailuresComeBackAsResults)
{
    auto unrooted = TMBStorageDomain::create("app");
    EXPECT_FALSE(unrooted->serialize());
    EXPECT_FALSE(unrooted->setItemPersistent("k", "v"));
    EXPECT_EQ(unrooted->getItem("k"), "v");
    EXPECT_FALSE(StorageManager::serializeStorageWithDomain("nobody"));
    EXPECT_FALSE(StorageManager::storageWithDomain("nobody"));

    ASSERT_TRUE(foundation::NSFileManager::defaultManager().createDirectoryAtPath(root(), true));
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(root() / TMBStorageDomain::fileName, "{not json"));
    EXPECT_EQ(reopened()->length(), 0u);
}

TEST_F(StorageDomain, ManagerAnswersOneDomainPerName)
{
    auto first = StorageManager::activeStorageWithDomain("app");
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
