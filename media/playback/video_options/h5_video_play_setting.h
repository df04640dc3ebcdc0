#pragma once

// The options of one native video player, read once from the dictionary a page script passes when
// it creates the player; later option changes write the same fields. Missing options keep the
// defaults `init` leaves (see the member initialisers). Texts that were not given are empty
// optionals; arrays and the header dictionary are null values when not given.
//
// Direction codes for full screen: 0 portrait, 1 landscape left, 2 landscape right.
// Object fit: 0 contain, 1 fill, 2 cover.
//
// A plain record owned by its player view; not thread-safe.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <optional>
#include <string>

class H5VideoPlaySetting : public NSObject {
    OBJC_CLASS(H5VideoPlaySetting, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5VideoPlaySetting>&);

    // "initWithOptions:": the defaults, then every option of a dictionary with at least one entry;
    // anything else (an empty dictionary, an array, null) leaves the defaults.
    static Ref<H5VideoPlaySetting> initWithOptions(foundation::Value const& options);
    // "directionFromObject:": the empty text gives 2; otherwise the value read as an integer
    // (default -1): 0 gives 0, 90 gives 1, anything else 2.
    static long directionFromObject(foundation::Value const& value);

    H5VideoPlaySetting() = default;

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
    std::optional<std::string> position;
    foundation::Value headers;
    foundation::Value advanced;
    bool vslideGestureInFullscreen { true };
    bool enablePlayGesture { false };
    std::optional<std::string> title;

private:
    void readOptions(foundation::Value const& options);
};
