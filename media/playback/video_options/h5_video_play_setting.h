#pragma once

// The options of one native video player, read once from the dictionary a page script passes when
// it creates the player (kebab-case keys); later option changes write the same fields. The
// fields and their defaults are those of video_play_options.h, and `position`: "static" or
// "absolute", where the plugin places the view.
//
// A plain record owned by its player view; not thread-safe.

#include "media/playback/video_options/video_play_options.h"
#include "platform/objc/object.h"

class H5VideoPlaySetting : public NSObject, public VideoPlayOptions {
    OBJC_CLASS(H5VideoPlaySetting, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5VideoPlaySetting>&);

    // "initWithOptions:": the defaults, then every option of a dictionary with at least one entry;
    // anything else (an empty dictionary, an array, null) leaves the defaults.
    static Ref<H5VideoPlaySetting> initWithOptions(foundation::Value const& options);
    // "directionFromObject:" (video_play_options.h).
    static long directionFromObject(foundation::Value const& value) { return videoDirectionFromObject(value); }

    H5VideoPlaySetting() = default;

    std::optional<std::string> position;
};
