/*
 * Reaches the media module's classes through calls bound by class and selector name. It converts
 * between plain values and the boxed objects those classes take and answer.
 */
#include "runtime/media/media_module.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/named_call.h"

namespace runtime::media_module {

namespace {

constexpr char kVideoInfoModel[] = "QNVideoInfoModel";

constexpr objc::NamedClassCall<CGSize(std::string)> kNaturalSizeOfVideo { kVideoInfoModel, "naturalSizeOfVideo:" };
constexpr objc::NamedClassCall<void(std::string, std::string, std::int64_t, std::int64_t, double, double,
    std::function<void(Ref<foundation::NSDictionary>)>)>
    kCompressVideo { kVideoInfoModel,
        "compressVideoWithVideoUrl:outputPath:withBiteRate:withFrameRate:withVideoWidth:withVideoHeight:compressComplete:" };
// Answers the facts' dictionary, or the NSError of a file that cannot be read.
constexpr objc::NamedClassCall<Ref<NSObject>(std::string)> kFactsOfMedia { "QNMediaFactsReader", "factsOfMediaAtPath:" };

}

CGSize naturalSizeOfVideo(std::string const& videoUrl) { return kNaturalSizeOfVideo(videoUrl); }

bool compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath, std::int64_t bitRate,
    std::int64_t frameRate, double width, double height, CompressCompletion completion)
{
    // Checked first, so that without the model the caller learns it at once and the completion is
    // never called.
    if (!kCompressVideo.found())
        return false;
    kCompressVideo(videoUrl, outputPath, bitRate, frameRate, width, height,
        [completion = std::move(completion)](Ref<foundation::NSDictionary> answer) {
            // The boxed answer is unboxed back into a plain dictionary before the caller's
            // completion sees it.
            completion(foundation::unbox(answer).asDictionary());
        });
    return true;
}

std::optional<MediaFacts> factsOfMediaAtPath(std::string const& path)
{
    auto facts = kFactsOfMedia(path);
    // A null answer gives no facts at all.
    if (!facts)
        return std::nullopt;
    // An NSError answer carries why the file cannot be read; any other answer is unboxed as the
    // facts dictionary.
    if (auto error = objc::ref_cast<foundation::NSError>(facts))
        return MediaFacts(error->error());
    return MediaFacts(foundation::unbox(facts).asDictionary());
}

std::vector<objc::NamedCall> calls()
{
    // The same three bindings that the functions above use.
    return { kNaturalSizeOfVideo.call(), kCompressVideo.call(), kFactsOfMedia.call() };
}

}
