/*
 * Defines two classes reachable by name: one reads video track facts and compresses video, the
 * other answers media facts or an NSError. Compression runs on the global dispatch queue. Its
 * settings are checked, FFmpeg transcodes, and the completion receives either the output path and
 * size or an error message. The short compress form first reads the source's size and frame rate,
 * then hands over to the full form with the default bit rate.
 */
#include "runtime/media/qn_video_info_model.h"

#include "platform/dispatch/queue.h"
#include "platform/ffmpeg/video_transcoder.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "runtime/media/media_facts.h"

#include <cmath>
#include <filesystem>
#include <string_view>

OBJC_DEFINE_CLASS(QNVideoInfoModel)
OBJC_DEFINE_CLASS(QNMediaFactsReader)

using foundation::Value;

namespace {

constexpr std::string_view kFileScheme = "file://";

std::string pathOf(std::string const& videoUrl)
{
    return videoUrl.starts_with(kFileScheme) ? videoUrl.substr(kFileScheme.size()) : videoUrl;
}

// Truncated and brought down to even; none outside 2 to kMaxSide.
std::optional<int> evenSide(double length)
{
    if (!std::isfinite(length) || length < 2 || length >= QNVideoInfoModel::kMaxSide + 1)
        return std::nullopt;
    // For example, 1081.7 truncates to 1081 and clearing its low bit gives 1080; 1.5 and NaN give
    // none.
    return static_cast<int>(length) & ~1;
}

// The completion of a block that takes the answer as a dictionary object.
QNVideoInfoModel::Completion boxed(std::function<void(Ref<foundation::NSDictionary>)> block)
{
    return [block = std::move(block)](Value::Dictionary answer) {
        // A null block is skipped, so its answer is dropped.
        if (block)
            block(objc::ref_cast<foundation::NSDictionary>(foundation::box(Value(std::move(answer)))));
    };
}

Value::Dictionary failure(std::string message)
{
    return Value::Dictionary { { "error", Value(std::move(message)) } };
}

}

void QNVideoInfoModel::defineMethods(objc::ClassBuilder<QNVideoInfoModel>& b)
{
    // Answers a zero size when the file has no readable video track.
    b.classMethod("naturalSizeOfVideo:", +[](std::string videoUrl) { return naturalSizeOfVideo(videoUrl).value_or(CGSize {}); });
    b.classMethod("compressVideoWithVideoUrl:outputPath:withBiteRate:withFrameRate:withVideoWidth:withVideoHeight:compressComplete:",
        +[](std::string videoUrl, std::string outputPath, std::int64_t biteRate, std::int64_t frameRate, double videoWidth,
             double videoHeight, std::function<void(Ref<foundation::NSDictionary>)> compressComplete) {
            compressVideoWithVideoUrl(videoUrl, outputPath, biteRate, frameRate, videoWidth, videoHeight, boxed(std::move(compressComplete)));
        });
    b.classMethod("compressVideoWithVideoUrl:outputPath:compressComplete:",
        +[](std::string videoUrl, std::string outputPath, std::function<void(Ref<foundation::NSDictionary>)> compressComplete) {
            compressVideoWithVideoUrl(videoUrl, outputPath, boxed(std::move(compressComplete)));
        });
}

void QNMediaFactsReader::defineMethods(objc::ClassBuilder<QNMediaFactsReader>& b)
{
    b.classMethod("factsOfMediaAtPath:", &QNMediaFactsReader::factsOfMediaAtPath);
}

Ref<NSObject> QNMediaFactsReader::factsOfMediaAtPath(std::string path)
{
    auto facts = TGMediaFacts(path);
    // A failed read is answered as an NSError object, which media_module tells apart from the
    // boxed dictionary.
    if (!facts)
        return foundation::NSError::create(facts.error());
    return foundation::box(Value(std::move(facts).value()));
}

Ref<QNVideoInfoModel> QNVideoInfoModel::getVideoInfoByPath(std::string const& path)
{
    // Null when the file has no readable video track.
    auto facts = ffmpeg::videoTrackFacts(pathOf(path));
    if (!facts)
        return nullptr;
    auto model = objc::make<QNVideoInfoModel>();
    model->m_naturalSize = facts->naturalSize;
    // Rotation degrees become quarter turns: 90 gives 1 and 180 gives 2. A rotation of 45 rounds
    // to 1 but misses 90 by 45 degrees, so the model keeps its default orientation type.
    long const quarterTurns = std::lround(facts->rotation / 90) % 4;
    static constexpr long kTypes[] = { OrientationTypeUpright, OrientationTypeTurnedRight, OrientationTypeUpsideDown, OrientationTypeTurnedLeft };
    if (std::abs(facts->rotation - quarterTurns * 90.0) < 1 || quarterTurns == 0)
        model->m_orientationType = kTypes[quarterTurns];
    return model;
}

std::optional<CGSize> QNVideoInfoModel::naturalSizeOfVideo(std::string const& videoUrl)
{
    auto facts = ffmpeg::videoTrackFacts(pathOf(videoUrl));
    if (!facts)
        return std::nullopt;
    return facts->naturalSize;
}

void QNVideoInfoModel::compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath,
    std::int64_t biteRate, std::int64_t frameRate, double videoWidth, double videoHeight, Completion compressComplete)
{
    // Everything the work needs is captured by value, with the source already stripped of its
    // scheme, because the work runs later on another queue.
    dispatch::globalQueue().async([source = pathOf(videoUrl), outputPath, biteRate, frameRate, videoWidth, videoHeight,
                                      compressComplete = std::move(compressComplete)] {
        auto const width = evenSide(videoWidth);
        auto const height = evenSide(videoHeight);
        // The frame rate must lie between 1 and kMaxFrameRate, and both sides must pass evenSide;
        // otherwise no transcoding is tried.
        if (biteRate < 1 || frameRate < 1 || frameRate > kMaxFrameRate || !width || !height) {
            compressComplete(failure("compression settings out of range"));
            return;
        }
        ffmpeg::VideoTranscodeSettings const settings { biteRate, static_cast<int>(frameRate), *width, *height };
        if (auto done = ffmpeg::transcodeVideo(source, outputPath, settings); !done) {
            compressComplete(failure(done.error().message));
            return;
        }
        std::error_code ec;
        // An output size that cannot be read is answered as 0, with the path still given.
        auto const size = std::filesystem::file_size(outputPath, ec);
        compressComplete(Value::Dictionary {
            { "tempFilePath", Value(outputPath) },
            { "size", Value(ec ? std::uintmax_t(0) : size) },
        });
    });
}

void QNVideoInfoModel::compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath,
    Completion compressComplete)
{
    // The source's facts are also read off the calling thread; the full form then queues the
    // transcode a second time.
    dispatch::globalQueue().async([videoUrl, outputPath, compressComplete = std::move(compressComplete)]() mutable {
        auto facts = ffmpeg::videoTrackFacts(pathOf(videoUrl));
        if (!facts) {
            compressComplete(failure("no video track"));
            return;
        }
        // The source rate is rounded, so 29.97 gives 30; a non-finite or out-of-range rate becomes
        // kDefaultFrameRate.
        auto rate = std::isfinite(facts->frameRate) ? static_cast<std::int64_t>(std::llround(facts->frameRate)) : 0;
        if (rate < 1 || rate > kMaxFrameRate)
            rate = kDefaultFrameRate;
        // The natural size passes through evenSide in the full form, so a 1081x721 source is
        // encoded at 1080x720.
        compressVideoWithVideoUrl(videoUrl, outputPath, kDefaultBitRate, rate, facts->naturalSize.width,
            facts->naturalSize.height, std::move(compressComplete));
    });
}
