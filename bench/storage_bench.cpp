// The storage domain's writes against the same writes made straight to SQLite with the same
// settings (write-ahead log, synced at each commit): many sets of small items, and sets beside
// one 8 MiB item, each set on disk before the next.

#include "bench/bench_folder.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/register_runtime_classes.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSmallSets = 10000;
constexpr int kSetsBesideLarge = 100;
// 8 << 20 is 8 MiB, 8,388,608 bytes.
constexpr std::size_t kLargeItem = 8 << 20;

// A fresh folder per run of a benchmark, removed after it.
struct Folder : BenchFolder {
    Folder() : BenchFolder("storage_bench") { }
};

std::string keyOf(int i) { return "key-" + std::to_string(i); }
std::string valueOf(int i) { return "value of item " + std::to_string(i); }

// The same table and settings as the domain's store, with one statement per set.
class DirectStore {
public:
    // Opens or creates the file, then sets the write-ahead log with FULL sync, so each
    // autocommitted statement is on disk when it returns.
    explicit DirectStore(fs::path const& file)
    {
        sqlite3_open(file.c_str(), &m_db);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                           "CREATE TABLE IF NOT EXISTS items (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
            nullptr, nullptr, nullptr);
        // The upsert replaces the value of an existing key, so writing a key twice keeps one row.
        sqlite3_prepare_v2(m_db, "INSERT INTO items (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            -1, &m_upsert, nullptr);
    }
    ~DirectStore()
    {
        sqlite3_finalize(m_upsert);
        sqlite3_close(m_db);
    }

    bool set(std::string const& key, std::string const& value)
    {
        // SQLITE_STATIC lets SQLite use key and value in place without copying; both are alive
        // until step has run within this call.
        sqlite3_bind_text(m_upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 2, value.data(), int(value.size()), SQLITE_STATIC);
        // Outside an explicit transaction each step commits by itself, so every set is one synced
        // commit.
        bool const done = sqlite3_step(m_upsert) == SQLITE_DONE;
        // Reset makes the statement runnable for the next set, which binds new values first.
        sqlite3_reset(m_upsert);
        return done;
    }

private:
    sqlite3* m_db { nullptr };
    sqlite3_stmt* m_upsert { nullptr };
};

// Registers the runtime classes once per process, then makes a domain named bench rooted in the
// given folder.
Ref<TMBStorageDomain> rootedDomain(fs::path const& folder)
{
    static bool const registered = [] {
        runtime::registerRuntimeClasses();
        return true;
    }();
    (void)registered;
    auto domain = TMBStorageDomain::create("bench");
    domain->setRootPath(folder);
    return domain;
}

void BM_DomainSmallSets(benchmark::State& state)
{
    for (auto _ : state) {
        // Making the folder and the store is untimed, but their destruction at the end of each
        // iteration falls inside the timed part.
        state.PauseTiming();
        Folder folder;
        auto domain = rootedDomain(folder.path);
        state.ResumeTiming();
        for (int i = 0; i < kSmallSets; ++i) {
            if (!domain->setItemPersistent(keyOf(i), valueOf(i)))
                state.SkipWithError("a set failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallSets);
}

void BM_SqliteSmallSets(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        DirectStore store(folder.path / "direct.sqlite");
        state.ResumeTiming();
        for (int i = 0; i < kSmallSets; ++i) {
            if (!store.set(keyOf(i), valueOf(i)))
                state.SkipWithError("a set failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallSets);
}

void BM_DomainSetsBesideLargeItem(benchmark::State& state)
{
    Folder folder;
    auto domain = rootedDomain(folder.path);
    (void)domain->setItemPersistent("large", std::string(kLargeItem, 'x'));
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSetsBesideLarge; ++i) {
            // Keys key-0 to key-99 repeat every round while round shifts the values, so after the
            // first round each set changes an existing row; for example, round 2 and i = 5 write
            // key-5 = value of item 7.
            if (!domain->setItemPersistent(keyOf(i), valueOf(round + i)))
                state.SkipWithError("a set failed");
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kSetsBesideLarge);
}

void BM_SqliteSetsBesideLargeItem(benchmark::State& state)
{
    Folder folder;
    DirectStore store(folder.path / "direct.sqlite");
    (void)store.set("large", std::string(kLargeItem, 'x'));
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSetsBesideLarge; ++i) {
            if (!store.set(keyOf(i), valueOf(round + i)))
                state.SkipWithError("a set failed");
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kSetsBesideLarge);
}

// The small-set rows build a fresh store in each iteration; the large-item rows keep one store
// across all iterations.
BENCHMARK(BM_DomainSmallSets)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteSmallSets)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DomainSetsBesideLargeItem)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteSetsBesideLargeItem)->Unit(benchmark::kMillisecond)->Iterations(5);

}
