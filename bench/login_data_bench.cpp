// A login service's saved data: a 1 MiB dictionary archived, sealed, written atomically and
// read back (what TGOauth's saveOauthInfo and decodeSaveDict do), beside its archive alone and
// the cipher alone, to see the cipher's share of a save. Compare the cipher's rate with
// `openssl speed -evp aes-256-gcm`.

#include "bench/bench_folder.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/ns_keyed_unarchiver.h"
#include "runtime/data/qn_data_aes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using foundation::Value;

// Both qn_AESEncryptWithKey and qn_AESDecryptWithKey take this one key text, so every archive
// sealed here is opened with the key that sealed it.
constexpr char kKey[] = "a login service's key text";

// About 1 MiB of archive: 4096 entries of 256-byte texts.
Value loginDictionary()
{
    Value::Dictionary dict;
    // Each value is the index's digits followed by 250 copies of one letter that cycles through a
    // to z with i. For example, entry 27 is "27" followed by 250 'b's. The keys are all distinct,
    // so all 4096 entries stay in the dictionary.
    for (int i = 0; i < 4096; ++i)
        dict.set("entry-" + std::to_string(i), std::to_string(i) + std::string(250, char('a' + i % 26)));
    return Value(std::move(dict));
}

// Each iteration archives and then unarchives, but only the archive's size is added once. The byte
// rate is therefore archive bytes per round trip.
void BM_ArchiveAlone(benchmark::State& state)
{
    auto const dict = loginDictionary();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto archive = foundation::NSKeyedArchiver::archivedDataWithRootObject(dict).value();
        auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(archive);
        benchmark::DoNotOptimize(read);
        bytes += archive.size();
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_ArchiveAlone)->Unit(benchmark::kMillisecond);

// Archiving with no read, so the difference from BM_ArchiveAlone is the unarchive's share.
void BM_ArchiveOnly(benchmark::State& state)
{
    auto const dict = loginDictionary();
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::NSKeyedArchiver::archivedDataWithRootObject(dict));
}
BENCHMARK(BM_ArchiveOnly)->Unit(benchmark::kMillisecond);

void BM_SealAndOpen(benchmark::State& state)
{
    // The archive is made once, outside the timed loop, so only sealing and opening are timed.
    auto const archive = foundation::NSKeyedArchiver::archivedDataWithRootObject(loginDictionary()).value();
    for (auto _ : state) {
        auto sealed = qn_AESEncryptWithKey(archive, kKey);
        auto opened = qn_AESDecryptWithKey(*sealed, kKey);
        benchmark::DoNotOptimize(opened);
    }
    // The factor of two is there because each iteration passes the archive through both the seal
    // and the open. For example, a 1 MiB archive over 100 iterations reports 200 MiB.
    state.SetBytesProcessed(std::int64_t(state.iterations() * archive.size() * 2));
}
BENCHMARK(BM_SealAndOpen)->Unit(benchmark::kMillisecond);

void BM_SaveAndReadBack(benchmark::State& state)
{
    BenchFolder folder("login_data_bench");
    auto const file = folder.path / "sample.dat";
    auto const dict = loginDictionary();
    auto& files = foundation::NSFileManager::defaultManager();
    for (auto _ : state) {
        auto sealed = qn_AESEncryptWithKey(foundation::NSKeyedArchiver::archivedDataWithRootObject(dict).value(), kKey);
        (void)files.writeFileAtomically(file, *sealed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        auto bytes = files.contentsOfFileAtPath(file);
        // Opens the bytes read back from disk, not the sealed buffer in memory, so the file round
        // trip is part of the timed save.
        auto read = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(*qn_AESDecryptWithKey(*bytes, kKey));
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_SaveAndReadBack)->Unit(benchmark::kMillisecond);

}
