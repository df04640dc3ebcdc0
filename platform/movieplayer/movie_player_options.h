#pragma once

// The options of one movie player, in four categories, each option set by name as a text or an
// integer (a later set of the same name replaces the earlier one, of either kind):
//   format  handed to FFmpeg's avformat_open_input (so FFmpeg itself reads "user_agent",
//           "headers", "rtsp_transport", "reconnect", ...);
//   codec   handed to the video decoder's avcodec_open2;
//   sws     set on the scaler (av_opt_set; names it does not know are passed over);
//   player  read by the controller itself (and kept for whoever asks).
// optionsByDefault() holds the built-in user agent under the format option "user-agent", the
// package's own name for it: FFmpeg is sent that agent once it differs from the built-in one,
// else "user_agent" when set, else the built-in one.
//
// The protocols an input may open are the controller's to choose (by the source's scheme), so
// the format options "protocol_whitelist" and "protocol_blacklist" are refused in any spelling
// of case: set never stores them.
//
// FFmpeg starts as many threads as "threads" asks for, so that option, in any category, is held
// to the machine's cores: an integer above them is stored as their number, a text is stored only
// as "auto" (FFmpeg's own choice, which it bounds) or as a decimal integer (then held the same
// way), and any other text is refused.
//
// Threading: fill on one thread, then hand over; the controller copies what it needs.

#include "platform/objc/object.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace movieplayer {

enum MoviePlayerOptionCategory : int {
    MoviePlayerOptionCategoryFormat = 1,
    MoviePlayerOptionCategoryCodec = 2,
    MoviePlayerOptionCategorySws = 3,
    MoviePlayerOptionCategoryPlayer = 4,
};

inline constexpr char kMoviePlayerDefaultUserAgent[] = "movieplayer/1.0 (Linux) Lavf";

class MoviePlayerOptions : public NSObject {
    OBJC_CLASS(MoviePlayerOptions, NSObject)
public:
    using OptionValue = std::variant<std::string, std::int64_t>;
    using Category = std::map<std::string, OptionValue>;

    static void defineMethods(objc::ClassBuilder<MoviePlayerOptions>&);
    static Ref<MoviePlayerOptions> optionsByDefault();

    MoviePlayerOptions() = default;

    // "setOptionValue:forKey:ofCategory:", "setOptionIntValue:forKey:ofCategory:"; false when
    // refused (an unknown category, an empty name, a protocol list, a "threads" text that is no
    // number).
    bool setOptionValue(std::string const& value, std::string const& key, int category);
    bool setOptionIntValue(std::int64_t value, std::string const& key, int category);
    // The category's shorthands.
    void setFormatOptionValue(std::string const& value, std::string const& key) { setOptionValue(value, key, MoviePlayerOptionCategoryFormat); }
    void setFormatOptionIntValue(std::int64_t value, std::string const& key) { setOptionIntValue(value, key, MoviePlayerOptionCategoryFormat); }
    void setPlayerOptionValue(std::string const& value, std::string const& key) { setOptionValue(value, key, MoviePlayerOptionCategoryPlayer); }
    void setPlayerOptionIntValue(std::int64_t value, std::string const& key) { setOptionIntValue(value, key, MoviePlayerOptionCategoryPlayer); }

    std::optional<OptionValue> optionValue(std::string const& key, int category) const;
    // A text option's text; none for an integer or a missing one.
    std::optional<std::string> textOption(std::string const& key, int category) const;
    std::optional<std::int64_t> intOption(std::string const& key, int category) const;
    Category const& category(int category) const;
    // A copy the caller may change.
    Ref<MoviePlayerOptions> duplicate() const;

    static bool isProtocolList(std::string const& key);

private:
    bool store(std::string const& key, int category, OptionValue value);

    std::map<int, Category> m_categories;
};

}
