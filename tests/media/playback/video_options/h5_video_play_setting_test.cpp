/*
 * Checks how H5VideoPlaySetting and WXH5VideoPlaySetting read a JSON options value into video
 * playback fields. The script-side reader takes kebab-case keys. Each test parses option text with
 * json, builds a setting through initWithOptions and compares its fields, with expectDefaults
 * holding the values a setting keeps when nothing is read. Parameter tables cover how object-fit
 * names and direction values become numeric codes. The page-side reader gets the same options
 * renamed to camel case, and its result is compared with the script-side one through the
 * VideoPlayOptions fields both convert to.
 */
#include "media/playback/video_options/h5_video_play_setting.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"

#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using foundation::Value;

// Unparsable text records a non-fatal failure that names the text and yields a null Value, so the
// rest of the test still runs.
Value json(char const* text)
{
    auto parsed = foundation::parseJson(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : Value();
}

// Direction 0 and a missing title are what a setting keeps when no dictionary entry is read. Any
// non-empty dictionary changes both (see the landscape test below).
void expectDefaults(H5VideoPlaySetting const& s)
{
    EXPECT_EQ(s.url, std::nullopt);
    EXPECT_EQ(s.initialTime, 0);
    EXPECT_EQ(s.duration, 0);
    EXPECT_TRUE(s.isShowControls);
    EXPECT_TRUE(s.danmuList.isNull());
    EXPECT_FALSE(s.isShowDanmuBtn);
    EXPECT_FALSE(s.enableDanmu);
    EXPECT_FALSE(s.isAutoplay);
    EXPECT_FALSE(s.isLoop);
    EXPECT_FALSE(s.isMuted);
    EXPECT_FALSE(s.isEnablePageGesture);
    EXPECT_EQ(s.direction, 0);
    EXPECT_TRUE(s.isShowProgress);
    EXPECT_TRUE(s.isShowFullscreenBtn);
    EXPECT_TRUE(s.isShowPlayBtn);
    EXPECT_FALSE(s.isShowMuteBtn);
    EXPECT_TRUE(s.isShowCenterPlayBtn);
    EXPECT_TRUE(s.isShowLoading);
    EXPECT_TRUE(s.isEnableProgressGesture);
    EXPECT_EQ(s.objectFit, 0);
    EXPECT_EQ(s.poster, std::nullopt);
    EXPECT_EQ(s.position, std::nullopt);
    EXPECT_TRUE(s.headers.isNull());
    EXPECT_TRUE(s.advanced.isNull());
    EXPECT_TRUE(s.vslideGestureInFullscreen);
    EXPECT_FALSE(s.enablePlayGesture);
    EXPECT_EQ(s.title, std::nullopt);
}

TEST(H5VideoPlaySetting, NoOptionsKeepEveryDefault)
{
    expectDefaults(*objc::make<H5VideoPlaySetting>());
    // Null, an empty dictionary, an array, an array holding a dictionary and a bare string all
    // leave every field at its default, including direction and title.
    for (auto options : { Value(), json("{}"), json("[]"), json(R"([{"src": "a.mp4"}])"), Value("src") })
        expectDefaults(*H5VideoPlaySetting::initWithOptions(options));
}

// Every option, each away from its default.
constexpr char kEveryOption[] = R"({
    "src": "_www/clip.mp4", "initial-time": 1.5, "duration": "30", "controls": false,
    "danmu-list": [{"text": "hi", "time": 2}], "danmu-btn": true, "enable-danmu": true, "autoplay": true,
    "loop": "true", "muted": 1, "page-gesture": true, "direction": 90, "show-progress": false,
    "show-fullscreen-btn": false, "show-play-btn": false, "show-mute-btn": true, "show-center-play-btn": false,
    "show-loading": false, "enable-progress-gesture": false, "object-fit": "fill", "poster": "_www/p.png",
    "position": "absolute", "header": {"User-Agent": "page"}, "advanced": [{"type": "format", "key": "k", "value": 1}],
    "vslide-gesture-in-fullscreen": false, "enable-play-gesture": true, "title": "Clip"
})";

TEST(H5VideoPlaySetting, EveryOptionFillsItsField)
{
    // Loose values are converted: the string "30" gives 30.0f, the string "true" and the number 1
    // give true, direction 90 gives code 1, and object-fit "fill" gives code 1.
    auto s = H5VideoPlaySetting::initWithOptions(json(kEveryOption));
    EXPECT_EQ(s->url, "_www/clip.mp4");
    EXPECT_EQ(s->initialTime, 1.5f);
    EXPECT_EQ(s->duration, 30.0f);
    EXPECT_FALSE(s->isShowControls);
    EXPECT_EQ(s->danmuList, json(R"([{"text": "hi", "time": 2}])"));
    EXPECT_TRUE(s->isShowDanmuBtn);
    EXPECT_TRUE(s->enableDanmu);
    EXPECT_TRUE(s->isAutoplay);
    EXPECT_TRUE(s->isLoop);
    EXPECT_TRUE(s->isMuted);
    EXPECT_TRUE(s->isEnablePageGesture);
    EXPECT_EQ(s->direction, 1);
    EXPECT_FALSE(s->isShowProgress);
    EXPECT_FALSE(s->isShowFullscreenBtn);
    EXPECT_FALSE(s->isShowPlayBtn);
    EXPECT_TRUE(s->isShowMuteBtn);
    EXPECT_FALSE(s->isShowCenterPlayBtn);
    EXPECT_FALSE(s->isShowLoading);
    EXPECT_FALSE(s->isEnableProgressGesture);
    EXPECT_EQ(s->objectFit, 1);
    EXPECT_EQ(s->poster, "_www/p.png");
    EXPECT_EQ(s->position, "absolute");
    EXPECT_EQ(s->headers, json(R"({"User-Agent": "page"})"));
    EXPECT_EQ(s->advanced, json(R"([{"type": "format", "key": "k", "value": 1}])"));
    EXPECT_FALSE(s->vslideGestureInFullscreen);
    EXPECT_TRUE(s->enablePlayGesture);
    EXPECT_EQ(s->title, "Clip");
}

// Once the dictionary has any entry, a missing "direction" reads as code 2 and a missing "title"
// as an empty string, not as the defaults 0 and nullopt.
TEST(H5VideoPlaySetting, ANonEmptyDictionaryWithoutDirectionOrTitleGivesLandscapeRightAndAnEmptyTitle)
{
    auto s = H5VideoPlaySetting::initWithOptions(json(R"({"position": "static"})"));
    EXPECT_EQ(s->direction, 2);
    EXPECT_EQ(s->title, "");
    EXPECT_EQ(s->position, "static");
    EXPECT_EQ(s->url, std::nullopt);
}

TEST(H5VideoPlaySetting, StructuredOptionsOfTheWrongTypeAreNotKept)
{
    // danmu-list given as a dictionary, advanced as a string and header as a number: each field
    // stays null.
    auto s = H5VideoPlaySetting::initWithOptions(json(R"({"danmu-list": {"text": "hi"}, "advanced": "x", "header": 5})"));
    EXPECT_TRUE(s->danmuList.isNull());
    EXPECT_TRUE(s->advanced.isNull());
    EXPECT_TRUE(s->headers.isNull());
}

// JSON options text and the objectFit code initWithOptions should give for it.
struct FitCase {
    char const* options;
    long objectFit;
};

// Lets gtest name each parameter by its JSON text in failure output.
void PrintTo(FitCase const& c, std::ostream* out) { *out << c.options; }

class ObjectFitTest : public ::testing::TestWithParam<FitCase> { };

TEST_P(ObjectFitTest, ReadsTheKebabKeyFirstAndUnknownNamesAsContain)
{
    // Rows: when both keys are present, "object-fit" cover (2) wins over "objectFit" fill.
    // "objectFit" alone is still read. "stretch", "Cover" (wrong case) and no key give 0. A null
    // "object-fit" also gives 0 without falling back to "objectFit".
    EXPECT_EQ(H5VideoPlaySetting::initWithOptions(json(GetParam().options))->objectFit, GetParam().objectFit);
}

INSTANTIATE_TEST_SUITE_P(Options, ObjectFitTest,
    ::testing::Values(FitCase { R"({"object-fit": "cover", "objectFit": "fill"})", 2 },
        FitCase { R"({"objectFit": "fill"})", 1 }, FitCase { R"({"object-fit": "stretch"})", 0 },
        FitCase { R"({"object-fit": "Cover"})", 0 }, FitCase { R"({"object-fit": null, "objectFit": "cover"})", 0 },
        FitCase { R"({"loop": true})", 0 }));

struct DirectionCase {
    char const* value;
    long direction;
};

void PrintTo(DirectionCase const& c, std::ostream* out) { *out << c.value; }

class DirectionTest : public ::testing::TestWithParam<DirectionCase> { };

TEST_P(DirectionTest, TurnsScriptDirectionsIntoCodes)
{
    // Only 0 gives 0, and 90 or the string "90" gives 1. Everything else, including -90, 180, -1,
    // "", null and true, gives 2.
    auto value = json(GetParam().value);
    EXPECT_EQ(H5VideoPlaySetting::directionFromObject(value), GetParam().direction);
    // A one-entry dictionary, so initWithOptions reads it and must agree with directionFromObject.
    auto options = Value::dictionary({ { "direction", value } });
    EXPECT_EQ(H5VideoPlaySetting::initWithOptions(options)->direction, GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Values, DirectionTest,
    ::testing::Values(DirectionCase { "0", 0 }, DirectionCase { "90", 1 }, DirectionCase { "-90", 2 },
        DirectionCase { "180", 2 }, DirectionCase { "-1", 2 }, DirectionCase { R"("")", 2 }, DirectionCase { R"("90")", 1 },
        DirectionCase { "null", 2 }, DirectionCase { "true", 2 }));

// The page component's record: the same fields under the camel-case keys.

VideoPlayOptions const& fieldsOf(VideoPlayOptions const& record) { return record; }

// Copies every value under its key converted by optionKey to camel case. The input must be a
// dictionary, since its entries are iterated through asDictionary.
Value inCamelCase(Value const& options)
{
    Value::Dictionary camel;
    for (auto const& [key, value] : options.asDictionary())
        camel.set(optionKey(key, OptionKeys::camelCase), value);
    return Value(camel);
}

TEST(WXH5VideoPlaySetting, EachCamelCaseKeyFillsTheFieldOfItsKebabCaseKey)
{
    auto const kebab = json(kEveryOption);
    // Every option of kEveryOption, renamed, for the page reader; the same options with their
    // kebab keys go to the script reader.
    auto const page = WXH5VideoPlaySetting::initWithOptions(inCamelCase(kebab));
    auto const script = H5VideoPlaySetting::initWithOptions(kebab);
    EXPECT_EQ(page->initialTime, 1.5f);
    EXPECT_TRUE(page->isEnablePageGesture);
    EXPECT_EQ(page->objectFit, 1);
    // fieldsOf views both objects as VideoPlayOptions, so == compares only the fields held there.
    EXPECT_TRUE(fieldsOf(*page) == fieldsOf(*script));
}

TEST(WXH5VideoPlaySetting, KebabCaseKeysAreNotRead)
{
    auto const page = WXH5VideoPlaySetting::initWithOptions(json(R"({
        "initial-time": 3, "show-progress": false, "page-gesture": true, "object-fit": "cover", "show-loading": false
    })"));
    // Starts from the page reader's own defaults, in which the loading indicator is off.
    auto expected = objc::make<WXH5VideoPlaySetting>();
    // Read from a non-empty attribute set: the loading indicator, the direction and the title.
    expected->isShowLoading = true;
    // A non-empty dictionary sets these three even when none of its keys is recognised, as with
    // the script reader.
    expected->direction = 2;
    expected->title = "";
    EXPECT_TRUE(fieldsOf(*page) == fieldsOf(*expected));
}

TEST(WXH5VideoPlaySetting, OnlyANonEmptyAttributeSetTurnsTheLoadingIndicatorOn)
{
    // For the page reader only a non-empty dictionary turns the indicator on. Null, an empty
    // dictionary and an array keep it off, and an explicit showLoading false keeps it off too.
    EXPECT_FALSE(objc::make<WXH5VideoPlaySetting>()->isShowLoading);
    for (auto options : { Value(), json("{}"), json(R"([{"src": "a.mp4"}])") })
        EXPECT_FALSE(WXH5VideoPlaySetting::initWithOptions(options)->isShowLoading);
    EXPECT_TRUE(WXH5VideoPlaySetting::initWithOptions(json(R"({"src": "a.mp4"})"))->isShowLoading);
    EXPECT_FALSE(WXH5VideoPlaySetting::initWithOptions(json(R"({"showLoading": false})"))->isShowLoading);
}

}
