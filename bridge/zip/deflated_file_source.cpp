/*
 * Hands libzip file entries that are deflated up front, through a callback source.
 * TGZDeflatedFileSource allocates a DeflatedFile with the path, time and shared deflater, and
 * registers answer as its callback, after which libzip owns it. Stat or open runs load, which
 * reads and deflates the whole file once and keeps its size, deflated size and CRC. Read copies
 * from the deflated bytes, close drops them, and free deletes the state.
 */
#include "bridge/zip/deflated_file_source.h"

#include "platform/foundation/file_manager.h"

#include <algorithm>
#include <cstring>

TGZDeflater::TGZDeflater(int level)
{
    // Negative window bits: raw deflate, without the zlib header zip does not use.
    m_ready = deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

TGZDeflater::~TGZDeflater()
{
    if (m_ready)
        deflateEnd(&m_stream);
}

// The stream is reset before each use so that one stream serves every file; a failed init or reset
// yields none.
std::optional<std::vector<std::uint8_t>> TGZDeflater::deflate(std::vector<std::uint8_t> const& input)
{
    if (!m_ready || deflateReset(&m_stream) != Z_OK)
        return std::nullopt;
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call must end the
    // stream; any result but Z_STREAM_END is a failure.
    std::vector<std::uint8_t> output(deflateBound(&m_stream, static_cast<uLong>(input.size())));
    m_stream.next_in = const_cast<Bytef*>(input.data());
    m_stream.avail_in = static_cast<uInt>(input.size());
    m_stream.next_out = output.data();
    m_stream.avail_out = static_cast<uInt>(output.size());
    if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
        return std::nullopt;
    // After the reset, total_out counts only this file's output, so the buffer shrinks to the
    // deflated length.
    output.resize(m_stream.total_out);
    return output;
}

namespace {

struct DeflatedFile {
    DeflatedFile(std::filesystem::path path, time_t mtime, TGZDeflater& deflater)
        : path(std::move(path)), mtime(mtime), deflater(&deflater)
    {
        zip_error_init(&error);
    }
    ~DeflatedFile() { zip_error_fini(&error); }

    std::filesystem::path path;
    time_t mtime;
    TGZDeflater* deflater;
    zip_error_t error;
    // Present from the first question to the close; libzip asks again after closing, which the
    // facts below answer without reading the file again.
    std::optional<std::vector<std::uint8_t>> deflated;
    bool known { false };
    zip_uint64_t size { 0 };
    zip_uint64_t deflatedSize { 0 };
    zip_uint32_t crc { 0 };
    std::size_t offset { 0 };

    // Returns at once while the bytes are held. Otherwise it reads and deflates the file, and on
    // failure sets the error that libzip fetches through ZIP_SOURCE_ERROR.
    bool load()
    {
        if (deflated)
            return true;
        auto const bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(path);
        if (!bytes) {
            zip_error_set(&error, ZIP_ER_READ, 0);
            return false;
        }
        deflated = deflater->deflate(*bytes);
        if (!deflated) {
            zip_error_set(&error, ZIP_ER_ZLIB, 0);
            return false;
        }
        size = bytes->size();
        deflatedSize = deflated->size();
        // The CRC-32 is taken over the uncompressed bytes, which is what the zip entry records.
        crc = static_cast<zip_uint32_t>(crc32(crc32(0, nullptr, 0), bytes->data(), static_cast<uInt>(bytes->size())));
        known = true;
        return true;
    }
};

zip_int64_t answer(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* file = static_cast<DeflatedFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Each open starts reading again from the first deflated byte.
        file->offset = 0;
        return file->load() ? 0 : -1;
    case ZIP_SOURCE_READ: {
        if (!file->load())
            return -1;
        // At the end count is 0, which tells libzip the data is finished.
        std::size_t const count = std::min<std::size_t>(length, file->deflated->size() - file->offset);
        std::memcpy(data, file->deflated->data() + file->offset, count);
        file->offset += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        file->deflated.reset();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
        // Stat loads only when no facts are known yet, so a stat after close does not read the
        // file again.
        if (!stat || (!file->known && !file->load()))
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        stat->size = file->size;
        stat->comp_size = file->deflatedSize;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = file->crc;
        stat->mtime = file->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        delete file;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}

zip_source_t* TGZDeflatedFileSource(zip_t* archive, std::filesystem::path path, time_t mtime, TGZDeflater& deflater)
{
    auto* file = new DeflatedFile(std::move(path), mtime, deflater);
    zip_source_t* source = zip_source_function(archive, answer, file);
    // If libzip made no source it owns nothing, so the state is deleted here; otherwise
    // ZIP_SOURCE_FREE deletes it.
    if (!source)
        delete file;
    return source;
}
