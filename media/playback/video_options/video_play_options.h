#pragma once

// The fields both video option records share (H5VideoPlaySetting of the script front end,
// WXH5VideoPlaySetting of the page component), with the defaults `init` leaves (the member
// initialisers), and their reading from an option dictionary under each front end's keys.
// Texts that were not given are empty optionals; arrays and the header dictionary are null
// values when not given.
//
// Direction codes for full screen: 0 portrait, 1 landscape left, 2 landscape right.
// Object fit: 0 contain, 1 fill, 2 cover.
//
// Plain values; not thread-safe.

#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

struct VideoPlayOptions {
    std::optional<std::string> url;
    float initialTime { 0 };
    float duration { 0 };
    bool isShowControls { true };
    foundation::Value danmuList;
    bool isShowDanmuBtn { false };
    bool enableDanmu { false };
    bool isAutoplay { false };
    bool isLoop { false };
    bool isMuted { false };
    bool isEnablePageGesture { false };
    long direction { 0 };
    bool isShowProgress { true };
    bool isShowFullscreenBtn { true };
    bool isShowPlayBtn { true };
    bool isShowMuteBtn { false };
    bool isShowCenterPlayBtn { true };
    bool isShowLoading { true };
    bool isEnableProgressGesture { true };
    long objectFit { 0 };
    std::optional<std::string> poster;
    foundation::Value headers;
    foundation::Value advanced;
    bool vslideGestureInFullscreen { true };
    bool enablePlayGesture { false };
    std::optional<std::string> title;

    friend bool operator==(VideoPlayOptions const&, VideoPlayOptions const&) = default;
};

// How a front end writes its option keys: the script's kebab case ("show-play-btn") or the page
// elements' camel case ("showPlayBtn").
enum class OptionKeys { kebabCase, camelCase };

// The key of an option, given in kebab case, as the front end writes it.
std::string optionKey(std::string_view kebabCaseKey, OptionKeys keys);

// Every option of a dictionary, each key once into its own field. Booleans default to the
// field's value, but the comment button (NO) and the loading indicator (YES); the title to "".
// The object fit maps "contain", "fill" and "cover" and gives 0 for anything else; in kebab
// case it is read from "object-fit", else from "objectFit", in camel case from "objectFit" only.
// The initial time and the duration are clamped to the float's range; NaN and the infinities
// leave their defaults.
void readVideoPlayOptions(VideoPlayOptions& options, foundation::Value const& dictionary, OptionKeys keys);

// "directionFromObject:": the empty text gives 2; otherwise the value read as an integer
// (default -1): 0 gives 0, 90 gives 1, anything else 2.
long videoDirectionFromObject(foundation::Value const& value);
