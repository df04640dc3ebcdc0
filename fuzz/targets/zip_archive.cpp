// Whole zip archives unpacked into a scratch folder: refused, or everything lands inside the
// target as plain files and folders, no more bytes than the limit, and nothing beside it.
#include "bridge/zip/ss_zip_archive.h"
#include "fuzz/fuzz_target.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The second limit, 1 << 20 (1,048,576 bytes), is the one checked as maxUnpackedBytes against the
// total size of files found after unpacking.
constexpr SSZipLimits kFuzzZipLimits { 256, std::uint64_t(1) << 20 };

struct ZipScratch {
    // The process id is in the name, so fuzzer processes running side by side do not share one
    // scratch folder.
    fs::path folder = fs::temp_directory_path() / ("vexa-fuzz-zip-" + std::to_string(::getpid()));
    fs::path archive = folder / "in.zip";
    // The target lies two folders down, so an entry that climbs out lands in a folder we see.
    fs::path target = folder / "a/b/target";

    ZipScratch() { fs::create_directories(folder); }
    // The tree is removed when statics are destroyed. Errors are ignored, because nothing can
    // report them at that point.
    ~ZipScratch()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

ZipScratch& zipScratch()
{
    // The scratch folder is made once per process, on the first call, and reused by every input.
    static ZipScratch scratch;
    return scratch;
}

// The walk stops quietly at the first error and returns what it found up to that point. Links to
// folders are listed but not entered, since the iterator does not follow them by default.
std::set<fs::path> everythingIn(fs::path const& folder)
{
    std::set<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        found.insert(it->path());
    return found;
}

}

VX_FUZZ_TARGET(zip_archive)
{
    auto& scratch = zipScratch();
    std::error_code ignored;
    // The previous input's output under "a" is cleared first, so each input is judged only by what
    // it unpacked. The archive itself is simply overwritten.
    fs::remove_all(scratch.folder / "a", ignored);
    {
        // The stream is truncated so a shorter input keeps no tail from the last one. The block
        // closes the stream, so the file is complete before unzipping starts.
        std::ofstream out(scratch.archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    auto result = SSZipArchive::unzipFileAtPath(scratch.archive, scratch.target, true, std::nullopt, kFuzzZipLimits);
    std::uint64_t bytes = 0;
    for (auto const& path : everythingIn(scratch.folder)) {
        auto relative = path.lexically_relative(scratch.folder);
        // These paths are the harness's own scaffolding, not unpacked output.
        if (relative == "in.zip" || relative == "a" || relative == "a/b" || relative == "a/b/target")
            continue;
        // For example, folder/a/b/x gives "../x" relative to the target and fails, so an entry
        // that climbs out is caught.
        VX_FUZZ_CHECK(*relative.begin() == "a" && path.lexically_relative(scratch.target).begin()->string() != "..");
        // symlink_status looks at the link itself rather than its target, so any unpacked link
        // fails the check below.
        auto status = fs::symlink_status(path);
        VX_FUZZ_CHECK(fs::is_regular_file(status) || fs::is_directory(status));
        if (fs::is_regular_file(status))
            bytes += fs::file_size(path);
    }
    // The byte cap holds even when unzipping failed, because files left behind by a partial unpack
    // are counted too.
    VX_FUZZ_CHECK(bytes <= kFuzzZipLimits.maxUnpackedBytes);
    if (!result)
        VX_FUZZ_CHECK(result.error().domain == kSSZipArchiveErrorDomain);
}

VX_FUZZ_SEEDS(zip_archive)
{
    auto folder = fs::temp_directory_path() / ("vexa-fuzz-zip-seeds-" + std::to_string(::getpid()));
    fs::create_directories(folder / "content/sub/empty");
    std::ofstream(folder / "content/a.txt") << "hello, archive";
    std::ofstream(folder / "content/sub/b.bin") << std::string(300, 'b');
    std::vector<fuzz::Bytes> seeds;
    auto read = [&](fs::path const& path) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A seed is added only when its archive was created, so zero, one or two seeds come back.
    if (SSZipArchive::createZipFileAtPath(folder / "folder.zip", folder / "content"))
        read(folder / "folder.zip");
    if (SSZipArchive::createZipFileAtPath(folder / "files.zip", std::vector<fs::path> { folder / "content/a.txt" }))
        read(folder / "files.zip");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return seeds;
}
