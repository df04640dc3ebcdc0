/*
 * Reads the kind, shown size, duration and creation time of a file the photo library holds.
 * readAssetFileFacts reads the first 256 KiB once, lets the image layer name the format and
 * dispatches: a JPEG to jpegFacts, which reuses those bytes, a HEIF to heifFacts, which reads the
 * whole file, anything the image layer cannot name to FFmpeg through mediaFacts, and any other
 * picture format to pictureFacts. Every path uses the file's modification time when it finds no
 * embedded date.
 */
#include "platform/photos/asset_file_facts.h"

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/ffmpeg/video_tracks.h"
#include "platform/image/exif_date.h"
#include "platform/image/heif_module.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/photos/photo_dates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace photos {

namespace {

// A JPEG's header and EXIF segment lie in its first bytes: APP1 holds at most 64 KiB.
constexpr std::size_t kJPEGHeadBytes = 256 * 1024;

// Returns at most `most` bytes, cut to what was actually read: a 10 KiB file asked for 256 KiB
// gives 10 KiB, and an unopenable file gives none.
std::vector<std::uint8_t> readHead(std::filesystem::path const& file, std::size_t most)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(most);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(most));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// Seconds plus the nanosecond fraction; a failed stat gives 0, the epoch, rather than an error.
double modificationTime(std::filesystem::path const& file)
{
    struct stat facts {};
    if (::stat(file.c_str(), &facts) != 0)
        return 0;
    return static_cast<double>(facts.st_mtim.tv_sec) + facts.st_mtim.tv_nsec / 1e9;
}

std::optional<AssetFileFacts> jpegFacts(std::filesystem::path const& file, std::vector<std::uint8_t> head)
{
    auto header = TGZReadJPEGHeader(head);
    // The first 256 KiB normally reach the frame header; only when they do not is the whole file
    // read, and the EXIF date below then comes from that larger buffer.
    if (!header) {
        // Segments longer than usual before the frame header: read it all.
        head = readHead(file, static_cast<std::size_t>(std::filesystem::file_size(file)));
        header = TGZReadJPEGHeader(head);
    }
    if (!header)
        return std::nullopt;
    AssetFileFacts facts { .mediaType = PHAssetMediaTypeImage, .pixelWidth = header->width, .pixelHeight = header->height };
    // A quarter-turn orientation exchanges the sides: a stored 4000x3000 frame marked rotated
    // reports 3000x4000.
    if (TGZTransformSwapsAxes(header->orientation))
        std::swap(facts.pixelWidth, facts.pixelHeight);
    auto const date = TGZReadEXIFDate(head);
    auto const taken = date ? parseEXIFDate(*date) : std::nullopt;
    facts.created = taken ? *taken : modificationTime(file);
    return facts;
}

std::optional<AssetFileFacts> pictureFacts(std::filesystem::path const& file)
{
    // The whole picture is decoded only to learn its size; no embedded date is read here.
    auto decoded = image::decodeFile(file);
    if (!decoded || !decoded->bitmap)
        return std::nullopt;
    return AssetFileFacts { .mediaType = PHAssetMediaTypeImage, .pixelWidth = decoded->bitmap->width,
        .pixelHeight = decoded->bitmap->height, .created = modificationTime(file) };
}

// The whole file: libheif reads the boxes wherever they lie.
std::optional<AssetFileFacts> heifFacts(std::filesystem::path const& file)
{
    std::error_code error;
    auto const size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    // The module's uniform type overrides the one PHAsset would take from the file name.
    auto const facts = image::heif_module::facts(readHead(file, static_cast<std::size_t>(size)));
    if (!facts)
        return std::nullopt;
    return AssetFileFacts { .mediaType = PHAssetMediaTypeImage, .pixelWidth = facts->width, .pixelHeight = facts->height,
        .created = modificationTime(file), .uniformType = facts->uniformType };
}

bool hasAudio(AVFormatContext const* input)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return true;
    }
    return false;
}

std::optional<AssetFileFacts> mediaFacts(std::filesystem::path const& file)
{
    auto input = ffmpeg::openMediaFile(file.string());
    if (!input)
        return std::nullopt;
    AssetFileFacts facts;
    auto const tracks = ffmpeg::videoTrackStreams(input.get());
    // The first video track decides the size and kind; a file with only audio becomes an audio
    // asset of size 0x0, and one with neither gives nothing.
    if (!tracks.empty()) {
        AVStream const* stream = input->streams[tracks.front()];
        facts.mediaType = PHAssetMediaTypeVideo;
        facts.pixelWidth = stream->codecpar->width;
        facts.pixelHeight = stream->codecpar->height;
        if (auto const* matrix = reinterpret_cast<std::int32_t const*>(
                ffmpeg::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
            auto const degrees = std::lround(ffmpeg::av_display_rotation_get(matrix));
            // The rotation is rounded to whole degrees, so 90, -90 and 270 swap the sides while 0
            // and 180 keep them.
            if (std::abs(degrees) % 180 == 90)
                std::swap(facts.pixelWidth, facts.pixelHeight);
        }
    } else if (hasAudio(input.get())) {
        facts.mediaType = PHAssetMediaTypeAudio;
    } else {
        return std::nullopt;
    }
    // FFmpeg counts in AV_TIME_BASE units, so 5,000,000 gives 5 seconds; an unknown duration
    // leaves 0.
    if (input->duration > 0)
        facts.duration = static_cast<double>(input->duration) / AV_TIME_BASE;
    AVDictionaryEntry const* created = ffmpeg::av_dict_get(input->metadata, "creation_time", nullptr, 0);
    auto const when = created ? parseISO8601(created->value) : std::nullopt;
    facts.created = when ? *when : modificationTime(file);
    return facts;
}

std::string lowercaseExtension(std::string const& filename)
{
    // Keeps the dot: "IMG_1.JPG" gives ".jpg", and a name without an extension gives "".
    auto extension = std::filesystem::path(filename).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}

std::optional<AssetFileFacts> readAssetFileFacts(std::filesystem::path const& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    auto head = readHead(file, kJPEGHeadBytes);
    // Bytes the image layer does not recognize as any picture are tried as media by FFmpeg.
    switch (image::formatOf(head)) {
    case image::Format::jpeg:
        return jpegFacts(file, std::move(head));
    case image::Format::heif:
        return heifFacts(file);
    case image::Format::unknown:
        return mediaFacts(file);
    default:
        return pictureFacts(file);
    }
}

std::string uniformTypeOfFilename(std::string const& filename)
{
    auto const extension = lowercaseExtension(filename);
    if (extension == ".jpg" || extension == ".jpeg")
        return "public.jpeg";
    if (extension == ".png")
        return "public.png";
    if (extension == ".heic")
        return "public.heic";
    if (extension == ".gif")
        return "com.compuserve.gif";
    if (extension == ".mov")
        return "com.apple.quicktime-movie";
    if (extension == ".mp4")
        return "public.mpeg-4";
    return "public.data";
}

}
