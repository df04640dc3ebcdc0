#pragma once

// The front of the media module (vexa-media.so: runtime/media, media/ and the players of the
// platform, with FFmpeg: cmake/LoadableModules.cmake) for code outside it. These calls reach its
// classes by name, so the first of them loads the module; where a class is missing they answer
// as a failure.
//
// Threading: any thread. Each opens the file it is given: keep them off the main thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace runtime::media_module {

// QNVideoInfoModel (qn_video_info_model.h), for a local file given as a path or a "file://" URL:
// the first video track's natural size; zero for none, and without the model.
CGSize naturalSizeOfVideo(std::string const& videoUrl);

// Compresses into an H.264/AAC MP4 at outputPath, answering the completion once, on a global
// queue, with {"tempFilePath", "size"} or {"error"} (qn_video_info_model.h). False, with the
// completion never called, without the model.
using CompressCompletion = std::function<void(foundation::Value::Dictionary)>;
bool compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath, std::int64_t bitRate,
    std::int64_t frameRate, double width, double height, CompressCompletion completion);

// QNMediaFactsReader: the facts getAudioInfo: and getVideoInfo: answer (media_facts.h), or why
// the file cannot be read; none without the reader.
using MediaFacts = foundation::ErrorOr<foundation::Value::Dictionary>;
std::optional<MediaFacts> factsOfMediaAtPath(std::string const& path);

// Every call above, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> calls();

}
