#pragma once

// The options of the page component's video player, read once from the element's attributes
// (camelCase keys: "initialTime", "danmuList", "showProgress", ...; the object fit from
// "objectFit" only); later attribute changes write the same fields. The fields and defaults
// are those of video_play_options.h, with no position, and the loading indicator is off after
// `init`: only attributes with at least one entry turn it on by default.
//
// A plain record owned by its player view; not thread-safe.

#include "media/playback/video_options/video_play_options.h"
#include "platform/objc/object.h"

class WXH5VideoPlaySetting : public NSObject, public VideoPlayOptions {
    OBJC_CLASS(WXH5VideoPlaySetting, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<WXH5VideoPlaySetting>&);

    // "initWithOptions:": `init`, then every option of a dictionary with at least one entry.
    static Ref<WXH5VideoPlaySetting> initWithOptions(foundation::Value const& options);
    // "directionFromObject:" (video_play_options.h).
    static long directionFromObject(foundation::Value const& value) { return videoDirectionFromObject(value); }

    WXH5VideoPlaySetting() { isShowLoading = false; }
};
