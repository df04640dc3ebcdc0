#pragma once

// Small files for libzip, deflated by one stream that the whole archive shares. libzip makes
// and clears a deflate stream of about 256 KiB per entry, which dominates packing when the
// entries are small; a source that hands over data already deflated (with its size and
// checksum) lets libzip copy it as it stands. A file is read and deflated when libzip first
// asks about it, while it writes the archive, and its bytes are dropped when libzip closes it.
//
// Threading: a deflater and its sources belong to one archive being written on one thread.

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class TGZDeflater {
public:
    explicit TGZDeflater(int level);
    ~TGZDeflater();
    TGZDeflater(TGZDeflater const&) = delete;
    TGZDeflater& operator=(TGZDeflater const&) = delete;

    // Raw deflate (as zip stores it) of the whole input; none when zlib fails.
    std::optional<std::vector<std::uint8_t>> deflate(std::vector<std::uint8_t> const& input);

private:
    z_stream m_stream {};
    bool m_ready { false };
};

// Null when libzip cannot make the source. The deflater must outlive the archive's closing.
zip_source_t* TGZDeflatedFileSource(zip_t* archive, std::filesystem::path path, time_t mtime, TGZDeflater& deflater);
