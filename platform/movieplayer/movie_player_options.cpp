/*
 * Collects the movie player's options by category and guards what gets stored. Both set calls go
 * through store, which refuses an out-of-range category, an empty name and the protocol lists, and
 * holds "threads" to the machine's cores before the value replaces any earlier one of that name.
 * Readers look a name up with optionValue, or with textOption and intOption, which also require
 * the stored kind. A category lookup never inserts, so reading a category nobody set gives a
 * shared empty map.
 */
#include "platform/movieplayer/movie_player_options.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace movieplayer {

namespace {

constexpr char kThreadsKey[] = "threads";
constexpr char kThreadsAuto[] = "auto";

// hardware_concurrency may report 0 when unknown; the floor of 1 keeps the clamp from turning
// every positive thread count into 0.
std::int64_t machineCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// What "threads" is stored as; none for a text FFmpeg would not read as a plain number.
std::optional<MoviePlayerOptions::OptionValue> threadsWithinCores(MoviePlayerOptions::OptionValue const& value)
{
    std::int64_t threads = 0;
    if (auto const* text = std::get_if<std::string>(&value)) {
        // Matched with exact case, so "Auto" goes on to the number parse and is refused.
        if (*text == kThreadsAuto)
            return value;
        // from_chars takes an optional leading minus but no plus or spaces, and reports out of
        // range on overflow. With 8 cores, "16" becomes the integer 8 and "4" the integer 4, while
        // "", " 4" and "4x" are refused because the parse fails or stops before the end.
        auto const [end, error] = std::from_chars(text->data(), text->data() + text->size(), threads);
        if (error != std::errc() || end != text->data() + text->size())
            return std::nullopt;
    } else {
        threads = std::get<std::int64_t>(value);
    }
    // A text read as a number is stored as an integer, not as text; zero or a negative count
    // passes unchanged, since only the upper bound is applied.
    return std::min(threads, machineCores());
}

}

OBJC_DEFINE_CLASS(MoviePlayerOptions)

void MoviePlayerOptions::defineMethods(objc::ClassBuilder<MoviePlayerOptions>& b)
{
    b.classMethod("optionsByDefault", &MoviePlayerOptions::optionsByDefault);
    b.method("setOptionValue:forKey:ofCategory:", &MoviePlayerOptions::setOptionValue);
    b.method("setOptionIntValue:forKey:ofCategory:", &MoviePlayerOptions::setOptionIntValue);
}

Ref<MoviePlayerOptions> MoviePlayerOptions::optionsByDefault()
{
    auto options = objc::make<MoviePlayerOptions>();
    options->setFormatOptionValue(kMoviePlayerDefaultUserAgent, "user-agent");
    return options;
}

bool MoviePlayerOptions::isProtocolList(std::string const& key)
{
    auto const lowered = foundation::asciiLowercased(key);
    return lowered == "protocol_whitelist" || lowered == "protocol_blacklist";
}

bool MoviePlayerOptions::store(std::string const& key, int category, OptionValue value)
{
    // Categories are the contiguous range 1 (format) to 4 (player), so 0 or 5 is refused.
    if (key.empty() || category < MoviePlayerOptionCategoryFormat || category > MoviePlayerOptionCategoryPlayer)
        return false;
    if (isProtocolList(key))
        return false;
    // Checked in every category and with exact case, unlike the protocol lists, which are
    // lowercased first.
    if (key == kThreadsKey) {
        auto held = threadsWithinCores(value);
        if (!held)
            return false;
        value = std::move(*held);
    }
    // Replaces any earlier value of the name whatever its kind, and creates the category's map on
    // first use.
    m_categories[category][key] = std::move(value);
    return true;
}

bool MoviePlayerOptions::setOptionValue(std::string const& value, std::string const& key, int category)
{
    return store(key, category, value);
}

bool MoviePlayerOptions::setOptionIntValue(std::int64_t value, std::string const& key, int category)
{
    return store(key, category, value);
}

std::optional<MoviePlayerOptions::OptionValue> MoviePlayerOptions::optionValue(std::string const& key, int category) const
{
    auto const& options = this->category(category);
    auto found = options.find(key);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> MoviePlayerOptions::textOption(std::string const& key, int category) const
{
    auto value = optionValue(key, category);
    if (!value || !std::holds_alternative<std::string>(*value))
        return std::nullopt;
    return std::get<std::string>(*value);
}

std::optional<std::int64_t> MoviePlayerOptions::intOption(std::string const& key, int category) const
{
    auto value = optionValue(key, category);
    if (!value || !std::holds_alternative<std::int64_t>(*value))
        return std::nullopt;
    return std::get<std::int64_t>(*value);
}

Ref<MoviePlayerOptions> MoviePlayerOptions::duplicate() const
{
    auto copy = objc::make<MoviePlayerOptions>();
    copy->m_categories = m_categories;
    return copy;
}

MoviePlayerOptions::Category const& MoviePlayerOptions::category(int category) const
{
    // Returned for a category never set, so callers always get a valid empty map and m_categories
    // is not changed.
    static Category const none;
    auto found = m_categories.find(category);
    return found == m_categories.end() ? none : found->second;
}

}
