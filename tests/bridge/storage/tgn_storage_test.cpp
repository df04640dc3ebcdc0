/*
 * Runs every storage plugin action, synchronous and callback-based, against a domain seeded with
 * two items, and checks each answer together with the items left afterwards. Each parameterized
 * case names an action, its arguments and the expected answer. The seeded items are the default
 * expectation, so a case that should change nothing needs no item list. The durability tests then
 * check three things: items are written to the database at once, a write blocked by another writer
 * is reported as failed, and items survive a restart.
 */
#include "tests/bridge/storage/storage_fixture.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "runtime/app/tmb_storage_domain.h"
#include "tests/support/sqlite_write_lock.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

using foundation::Value;
using storagefixtures::StorageFixture;

// Seeded before every case: two items, in this order.
Value::Dictionary seeded() { return { { "k", "abc" }, { "other", "x" } }; }

struct SyncCase {
    char const* name;
    char const* action;
    // Null: no arguments array.
    Value arguments;
    // Nullopt: the answer is nil (undefined to the script).
    std::optional<Value> answer;
    // Defaults to the seeded items, which is the expectation for every call that must not change
    // anything.
    Value::Dictionary itemsAfter = seeded();
};

void PrintTo(SyncCase const& c, std::ostream* os) { *os << c.name; }

// Compares answers as text, so a nil answer ("nil") differs from a null value ("null"), which
// KeyAtCount and KeyNegative expect.
std::string show(std::optional<Value> const& v) { return v ? foundation::writeJson(*v) : "nil"; }

class StorageSync : public StorageFixture, public testing::WithParamInterface<SyncCase> { };

TEST_P(StorageSync, AnswersAndStores)
{
    // Seeding goes through the plugin itself, and the first of these calls also makes the plugin.
    for (auto const& [key, value] : seeded())
        sync("setItem", Value::array({ key, value }));
    auto const& c = GetParam();
    auto const answer = sync(c.action, c.arguments);
    EXPECT_EQ(show(answer), show(c.answer));
    EXPECT_EQ(Value(items()), Value(c.itemsAfter));
}

Value list(std::initializer_list<Value> items) { return Value::array(items); }

// Read answers carry a type prefix ("string:abc", "null:"). setItem refuses a value that is not a
// string, and removeItem answers true for a missing key. key accepts the index as text, treats an
// empty list as index 0, and answers null outside the two items. SyncexecMethod takes an action
// name and an optional argument list. The callback-style names answer through it directly, with
// getItemAsync giving the bare text for a found item, and any name it does not dispatch answers
// nil.
INSTANTIATE_TEST_SUITE_P(Cases, StorageSync,
    testing::Values(
        SyncCase { "GetItemMissing", "getItem", list({ "missing" }), Value("null:") },
        SyncCase { "GetItem", "getItem", list({ "k" }), Value("string:abc") },
        SyncCase { "GetItemKeyNotAString", "getItem", list({ 5 }), Value("null:") },
        SyncCase { "GetItemWithoutArguments", "getItem", Value(), std::nullopt },
        SyncCase { "SetItem", "setItem", list({ "new", "v" }), Value(true), { { "k", "abc" }, { "other", "x" }, { "new", "v" } } },
        SyncCase { "SetItemReplaces", "setItem", list({ "k", "v" }), Value(true), { { "k", "v" }, { "other", "x" } } },
        SyncCase { "SetItemNumberValue", "setItem", list({ "n", 5 }), Value(false) },
        SyncCase { "SetItemWithoutValue", "setItem", list({ "n" }), Value(false) },
        SyncCase { "RemoveItem", "removeItem", list({ "k" }), Value(true), { { "other", "x" } } },
        SyncCase { "RemoveItemMissing", "removeItem", list({ "missing" }), Value(true) },
        SyncCase { "RemoveItemKeyNotAString", "removeItem", list({ 5 }), Value(false) },
        SyncCase { "Clear", "clear", list({}), Value(true), {} },
        SyncCase { "ClearWithoutArguments", "clear", Value(), std::nullopt },
        SyncCase { "GetLength", "getLength", list({}), Value(2) },
        SyncCase { "KeyFirst", "key", list({ 0 }), Value("k") },
        SyncCase { "KeyLast", "key", list({ 1 }), Value("other") },
        SyncCase { "KeyFromText", "key", list({ "1" }), Value("other") },
        SyncCase { "KeyAtCount", "key", list({ 2 }), Value() },
        SyncCase { "KeyNegative", "key", list({ -1 }), Value() },
        SyncCase { "KeyEmptyList", "key", list({}), Value("k") },
        SyncCase { "GetAllKeys", "getAllKeys", list({}), list({ "k", "other" }) },
        SyncCase { "DispatchGetItem", "SyncexecMethod", list({ "getItem", list({ "k" }) }), Value("string:abc") },
        SyncCase { "DispatchWithoutList", "SyncexecMethod", list({ "getLength" }), Value(2) },
        SyncCase { "DispatchGetItemAsync", "SyncexecMethod", list({ "getItemAsync", list({ "cb", "k" }) }), Value("abc") },
        SyncCase { "DispatchGetItemAsyncMissing", "SyncexecMethod", list({ "getItemAsync", list({ "cb", "missing" }) }), Value("null:") },
        SyncCase { "DispatchSetItemAsync", "SyncexecMethod", list({ "setItemAsync", list({ "cb", "k", "v" }) }), Value(true),
            { { "k", "v" }, { "other", "x" } } },
        SyncCase { "DispatchRemoveItemASync", "SyncexecMethod", list({ "removeItemASync", list({ "cb", "k" }) }), Value(true),
            { { "other", "x" } } },
        // The selector's letter case is the older runtime's: "ASync".
        SyncCase { "DispatchRemoveItemAsyncUnknown", "SyncexecMethod", list({ "removeItemAsync", list({ "cb", "k" }) }), std::nullopt },
        SyncCase { "DispatchUnknownAction", "SyncexecMethod", list({ "getAllKeys", list({}) }), std::nullopt },
        SyncCase { "DispatchNameNotAString", "SyncexecMethod", list({ 5, list({}) }), std::nullopt }),
    [](auto const& info) { return std::string(info.param.name); });

struct AsyncCase {
    char const* name;
    char const* action;
    Value arguments;
    // 0: no answer at all.
    int status;
    Value message;
    Value::Dictionary itemsAfter = seeded();
};

void PrintTo(AsyncCase const& c, std::ostream* os) { *os << c.name; }

// The one failure answer that every failing case expects.
Value failed() { return Value::dictionary({ { "code", -1 }, { "message", "failed" } }); }

class StorageAsync : public StorageFixture, public testing::WithParamInterface<AsyncCase> { };

// Checks for a single answer with the callback released, or for no answer at all, and then checks
// the items left.
TEST_P(StorageAsync, AnswersExactlyOnce)
{
    for (auto const& [key, value] : seeded())
        sync("setItem", Value::array({ key, value }));
    auto const& c = GetParam();
    auto const results = async(c.action, c.arguments);
    // Status 0 marks a case where the plugin must not answer, such as a call without arguments,
    // which carries no callback id.
    if (c.status == 0) {
        EXPECT_TRUE(results.empty());
    } else {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status(), c.status);
        EXPECT_EQ(results[0].message(), c.message);
        EXPECT_FALSE(results[0].keepCallback());
    }
    EXPECT_EQ(Value(items()), Value(c.itemsAfter));
}

// Unlike getItem, a missing key fails here. clearAsync succeeds only when an argument follows the
// callback id, even a null one; with the callback alone it fails. Successful answers carry the
// item under data, the keys under keys, or else an empty dictionary.
INSTANTIATE_TEST_SUITE_P(Cases, StorageAsync,
    testing::Values(
        AsyncCase { "GetItem", "getItemAsync", list({ "cb", "k" }), 1, Value::dictionary({ { "data", "abc" } }) },
        AsyncCase { "GetItemOnlyCallback", "getItemAsync", list({ "cb" }), 2, failed() },
        AsyncCase { "GetItemMissing", "getItemAsync", list({ "cb", "missing" }), 2, failed() },
        AsyncCase { "GetItemKeyNotAString", "getItemAsync", list({ "cb", 5 }), 2, failed() },
        AsyncCase { "GetItemWithoutArguments", "getItemAsync", Value(), 0, Value() },
        AsyncCase { "SetItem", "setItemAsync", list({ "cb", "new", "v" }), 1, Value::Dictionary {},
            { { "k", "abc" }, { "other", "x" }, { "new", "v" } } },
        AsyncCase { "SetItemWithoutValue", "setItemAsync", list({ "cb", "new" }), 2, failed() },
        AsyncCase { "SetItemNumberValue", "setItemAsync", list({ "cb", "new", 5 }), 2, failed() },
        AsyncCase { "SetItemOnlyCallback", "setItemAsync", list({ "cb" }), 2, failed() },
        AsyncCase { "RemoveItem", "removeItemAsync", list({ "cb", "k" }), 1, Value::Dictionary {}, { { "other", "x" } } },
        AsyncCase { "RemoveItemOnlyCallback", "removeItemAsync", list({ "cb" }), 2, failed() },
        AsyncCase { "RemoveItemKeyNotAString", "removeItemAsync", list({ "cb", true }), 2, failed() },
        AsyncCase { "Clear", "clearAsync", list({ "cb", nullptr }), 1, Value::Dictionary {}, {} },
        AsyncCase { "ClearOnlyCallback", "clearAsync", list({ "cb" }), 2, failed() },
        AsyncCase { "GetAllKeys", "getAllKeysAsync", list({ "cb" }), 1, Value::dictionary({ { "keys", list({ "k", "other" }) } }) },
        AsyncCase { "GetAllKeysWithoutArguments", "getAllKeysAsync", Value(), 0, Value() }),
    [](auto const& info) { return std::string(info.param.name); });

class StorageDurability : public StorageFixture { };

// itemsOnDisk reads the file through a fresh domain without any restart, so both writes must
// already have reached it.
TEST_F(StorageDurability, ScriptItemsAreWrittenThroughAtOnce)
{
    sync("setItem", Value::array({ "a", "1" }));
    ASSERT_EQ(async("setItemAsync", Value::array({ "cb", "b", "2" })).size(), 1u);
    EXPECT_EQ(Value(itemsOnDisk()), Value::dictionary({ { "a", "1" }, { "b", "2" } }));
}

TEST_F(StorageDurability, AnItemThatCannotBeWrittenIsNotReportedAsStored)
{
    // Makes the plugin and its domain before the lock is taken.
    sync("getLength", Value::array({}));
    std::optional<testsupport::SqliteWriteLock> otherWriter(std::in_place, dataFolder() / TMBStorageDomain::fileName);
    ASSERT_TRUE(otherWriter->held());
    // The synchronous call answers false rather than true while the database is held.
    EXPECT_EQ(sync("setItem", Value::array({ "a", "1" })), SyncAnswer(Value(false)));
    auto const results = async("setItemAsync", Value::array({ "cb", "b", "2" }));
    // Released once both calls have answered, before the results are checked.
    otherWriter.reset();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status(), 2);
    EXPECT_EQ(results[0].message(), failed());
}

TEST_F(StorageDurability, ItemsSurviveClosingAndReopening)
{
    sync("setItem", Value::array({ "a", "1" }));
    sync("setItem", Value::array({ "b", "2" }));
    sync("removeItem", Value::array({ "a" }));
    // Trace: a and b are stored and a is removed. After a clean restart only b is found, and the
    // length is 1.
    reopen(true);
    EXPECT_EQ(sync("getItem", Value::array({ "b" })), SyncAnswer(Value("string:2")));
    EXPECT_EQ(sync("getItem", Value::array({ "a" })), SyncAnswer(Value("null:")));
    EXPECT_EQ(sync("getLength", Value::array({})), SyncAnswer(Value(1)));
}

}
