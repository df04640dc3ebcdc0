/*
 * Opens a media file with libavformat and builds its facts dictionary: the duration, container
 * metadata renamed to common keys, the file size and facts of the first real video track. Failures
 * to open or probe the file become either a file read error or a format error. After a successful
 * open, a unique_ptr deleter closes the format context on every return.
 */
#include "runtime/media/media_facts.h"

#include "platform/ffmpeg/ffmpeg_library.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/jt_path_util.h"

#include <cmath>
#include <string_view>

namespace {

using foundation::Value;

// The domain and code of the error answered for a file that cannot be read as media.
constexpr char AVFoundationErrorDomain[] = "AVFoundationErrorDomain";
constexpr std::int64_t AVErrorFileFormatNotRecognized = -11828;

struct CommonKey {
    std::string_view tag;
    std::string_view key;
};

// The container tags that stand for the platform's common metadata keys.
constexpr CommonKey kCommonKeys[] = {
    { "title", "title" },
    { "artist", "artist" },
    { "album", "albumName" },
    { "composer", "creator" },
    { "author", "author" },
    { "comment", "description" },
    { "description", "description" },
    { "genre", "type" },
    { "date", "creationDate" },
    { "creation_time", "creationDate" },
    { "copyright", "copyrights" },
    { "publisher", "publisher" },
    { "encoder", "software" },
    { "language", "language" },
    { "location", "location" },
};

// A linear, exact and case-sensitive match; a tag missing from the table gives an empty key, which
// the caller drops.
std::string_view commonKey(std::string_view tag)
{
    for (auto const& entry : kCommonKeys) {
        if (entry.tag == tag)
            return entry.key;
    }
    return {};
}

std::string metadataFormatName(AVInputFormat const* format)
{
    std::string_view name = format->name;
    // Any demuxer name that starts with "mov" maps to the iTunes metadata format.
    if (name == "mp3")
        return "org.id3";
    if (name.starts_with("mov"))
        return "com.apple.itunes";
    return std::string(name);
}

foundation::Error openError(int averror, std::string const& path)
{
    // AVUNERROR turns a negative FFmpeg code back into a positive errno, so AVERROR(ENOENT)
    // becomes a file read error for ENOENT. Tag codes such as AVERROR_INVALIDDATA fall outside 1
    // to 4095 and give the format error.
    if (averror < 0 && AVUNERROR(averror) > 0 && AVUNERROR(averror) < 4096)
        return foundation::fileError(AVUNERROR(averror), foundation::FileOperation::read, path);
    return { AVFoundationErrorDomain, AVErrorFileFormatNotRecognized, "Cannot Open" };
}

struct Transform {
    double a, b, c, d;
};

// The display matrix in 16.16 fixed point, read as the platform's preferred transform.
Transform transformOf(AVStream const* stream)
{
    // Elements 0, 1, 3 and 4 of the 3x3 matrix are a, b, c and d; a stream without this side data
    // counts as the identity.
    auto const* matrix = reinterpret_cast<std::int32_t const*>(ffmpeg::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return { 1, 0, 0, 1 };
    // Each value is rounded to a whole number, so 65536 gives 1 and -65536 gives -1, and values
    // slightly off still match the exact patterns below.
    auto fixed = [](std::int32_t value) { return std::round(double(value) / 65536.0); };
    return { fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]) };
}

std::string_view orientationOf(Transform const& t)
{
    if (t.a == 0 && t.b == 1 && t.c == -1 && t.d == 0)
        return "right";
    if (t.a == 0 && t.b == -1 && t.c == 1 && t.d == 0)
        return "left";
    if (t.a == -1 && t.b == 0 && t.c == 0 && t.d == -1)
        return "down";
    // Any other matrix counts as up, mirrored ones included.
    return "up";
}

double frameRate(AVStream const* stream)
{
    // avg_frame_rate is used only when both its parts are positive; for example, 30000/1001 gives
    // about 29.97.
    auto rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.den > 0 ? av_q2d(rate) : 0;
}

void addVideoFacts(Value::Dictionary& facts, AVStream const* stream, std::string const& path)
{
    auto orientation = orientationOf(transformOf(stream));
    double const width = stream->codecpar->width;
    double const height = stream->codecpar->height;
    // A quarter turn swaps the shown width and height. A 1920x1080 track turned right gives width
    // 1080 and height 1920, while resolution stays "1920*1080".
    bool const turned = orientation == "right" || orientation == "left";
    facts.set(std::string(g_tmb_string_orientation), orientation);
    facts.set(std::string(g_tmb_string_width), turned ? height : width);
    facts.set(std::string(g_tmb_string_height), turned ? width : height);
    facts.set(std::string(g_tmb_string_type), JTPathUtil::getMimeTypeFromPath(path).value_or("unknown"));
    auto bitsPerSecond = std::int64_t(double(stream->codecpar->bit_rate) + 0.5);
    // Integer division to kbit/s, so 2,499,999 bit/s gives 2499.
    facts.set(std::string(g_tmb_string_bps), bitsPerSecond / 1000);
    facts.set("fps", float(frameRate(stream)));
    facts.set("resolution", std::to_string(int(width)) + "*" + std::to_string(int(height)));
}

}

foundation::ErrorOr<Value::Dictionary> TGMediaFacts(std::string const& path)
{
    AVFormatContext* opened = nullptr;
    if (int result = ffmpeg::avformat_open_input(&opened, path.c_str(), nullptr, nullptr); result < 0)
        return openError(result, path);
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(opened, [](AVFormatContext* context) {
        ffmpeg::avformat_close_input(&context);
    });
    // Also fails when the container reports no duration or a negative one.
    if (ffmpeg::avformat_find_stream_info(format.get(), nullptr) < 0 || format->duration == AV_NOPTS_VALUE || format->duration < 0)
        return openError(AVERROR_INVALIDDATA, path);

    Value::Dictionary facts;
    // The duration is in AV_TIME_BASE units and is rounded up to whole seconds: 61.2 s gives 62.
    facts.set("duration", std::ceil(double(format->duration) / AV_TIME_BASE));
    Value::Dictionary items;
    AVDictionaryEntry const* tag = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX walks every tag in order.
    while ((tag = ffmpeg::av_dict_get(format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        auto key = commonKey(tag->key);
        // The first tag for a common key wins. A comment tag met before a description tag
        // therefore decides "description".
        if (!key.empty() && !items.contains(key))
            items.set(std::string(key), tag->value);
    }
    if (!items.empty())
        facts.set(metadataFormatName(format->iformat), items);
    auto attributes = foundation::NSFileManager::defaultManager().attributesOfItemAtPath(path);
    // Size is 0 when the file's attributes cannot be read.
    facts.set("size", attributes ? attributes->size : 0);
    // Only the first video stream adds video facts, so a file without one gets none of them.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        auto const* stream = format->streams[i];
        // Cover art is carried as a picture stream, not a video track.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            addVideoFacts(facts, stream, path);
            break;
        }
    }
    return facts;
}
