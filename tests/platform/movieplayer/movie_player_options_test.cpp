/*
 * Checks that a "threads" option is capped at the machine's core count in the codec, scaler and
 * format categories, whether it is given as a number or as decimal text. Text other than a plain
 * number or auto is refused and leaves nothing stored, while other options such as probesize keep
 * their numbers.
 */
#include "platform/movieplayer/movie_player_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

namespace movieplayer {
namespace {

using Value = MoviePlayerOptions::OptionValue;

// FFmpeg starts a thread per "threads": a page's number never reaches it past the cores.
TEST(MoviePlayerOptions, ThreadsAreHeldToTheMachinesCores)
{
    // hardware_concurrency may answer 0 when the count is unknown, so the cap is at least 1.
    std::int64_t const cores = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        char const* name;
        Value given;
        std::optional<Value> stored;
    } const cases[] = {
        { "one", std::int64_t { 1 }, std::int64_t { 1 } },
        { "the cores", cores, cores },
        { "a thousand", std::int64_t { 1000 }, cores },
        { "a hundred thousand", std::int64_t { 100000 }, cores },
        { "FFmpeg's own choice", std::string("auto"), std::string("auto") },
        { "a number as text", std::string("100000"), cores },
        { "a small number as text", std::string("1"), std::int64_t { 1 } },
        { "an expression", std::string("100*1000"), std::nullopt },
        { "a suffix", std::string("100k"), std::nullopt },
        { "no number", std::string("many"), std::nullopt },
    };
    for (int category : { MoviePlayerOptionCategoryCodec, MoviePlayerOptionCategorySws, MoviePlayerOptionCategoryFormat }) {
        for (auto const& c : cases) {
            // A fresh options object for each row, so one row's threads cannot show through in the
            // next.
            auto options = MoviePlayerOptions::optionsByDefault();
            // Text goes through setOptionValue and numbers through setOptionIntValue, so both
            // paths are checked.
            bool const set = std::holds_alternative<std::string>(c.given)
                ? options->setOptionValue(std::get<std::string>(c.given), "threads", category)
                : options->setOptionIntValue(std::get<std::int64_t>(c.given), "threads", category);
            // A refused value leaves optionValue empty; an accepted one reads back in its capped
            // form, so "100000" reads as the core count as a number, while "1" reads as the number
            // 1.
            EXPECT_EQ(set, c.stored.has_value()) << c.name << " in " << category;
            EXPECT_EQ(options->optionValue("threads", category), c.stored) << c.name << " in " << category;
        }
    }
    auto options = MoviePlayerOptions::optionsByDefault();
    options->setFormatOptionIntValue(100000, "probesize");
    EXPECT_EQ(options->intOption("probesize", MoviePlayerOptionCategoryFormat), 100000) << "other options keep their numbers";
}

}
}
