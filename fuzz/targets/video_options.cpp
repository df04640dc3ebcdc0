// The video option records read from a page's options: whatever the JSON holds, the times are
// finite, the fit and direction are codes the player knows.
#include "fuzz/fuzz_target.h"
#include "media/playback/video_options/video_play_options.h"
#include "platform/foundation/json.h"

#include <cmath>

VX_FUZZ_TARGET(video_options)
{
    auto value = foundation::parseJson(fuzz::textOf(input));
    if (!value)
        return;
    for (auto keys : { OptionKeys::kebabCase, OptionKeys::camelCase }) {
        VideoPlayOptions options;
        readVideoPlayOptions(options, *value, keys);
        VX_FUZZ_CHECK(std::isfinite(options.initialTime) && std::isfinite(options.duration));
        VX_FUZZ_CHECK(options.objectFit >= 0 && options.objectFit <= 2);
    }
    auto direction = videoDirectionFromObject(*value);
    VX_FUZZ_CHECK(direction >= 0 && direction <= 2);
}

VX_FUZZ_SEEDS(video_options)
{
    return {
        fuzz::bytesOf(R"({"src":"https://example.com/a.mp4","initial-time":1e40,"duration":-5,"object-fit":"cover",)"
                      R"("show-play-btn":false,"danmu-list":[{"text":"hi","time":1}],"header":{"A":"b"},"title":"t"})"),
        fuzz::bytesOf(R"({"url":"a.mp4","initialTime":"12","objectFit":"fill","direction":90,"poster":7})"),
        fuzz::bytesOf("90"),
    };
}
