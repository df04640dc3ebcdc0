/*
 * Tests how TGShareMessage reads a script's share dictionary. A table of cases runs
 * `withPicturesChosen` over scene names, interface names, geo latitude, and which picture and
 * thumbnail are chosen. A plain test checks that `msgWithDict` keeps text fields and types and
 * refuses a non-dictionary.
 */
#include "platform/foundation/json.h"
#include "services/share/tg_share_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using foundation::Value;

namespace {

Value messageJSON(std::string_view text) { return *foundation::parseJson(text); }

// Scene and interface hold expected numbers; the optional strings default to none when a row omits
// them.
struct MessageCase {
    char const* name;
    char const* message;
    std::int64_t scene;
    std::int64_t interface;
    std::optional<std::string> latitude {};
    std::optional<std::string> sendPict {};
    std::optional<std::string> sendThumb {};
};

class ShareMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(ShareMessageTest, ReadsTheScriptsMessage)
{
    auto const& c = GetParam();
    auto message = TGShareMessage::withPicturesChosen(messageJSON(c.message));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->scene(), c.scene);
    EXPECT_EQ(message->interface(), c.interface);
    EXPECT_EQ(message->latitude(), c.latitude);
    EXPECT_EQ(message->sendPict(), c.sendPict);
    EXPECT_EQ(message->sendThumb(), c.sendThumb);
}

// Scenes: session, unknown and non-text give 1, favorite in any case gives 2, timeline under
// either spelling gives 0. Interfaces: "Editable" gives 2, "slient" gives 1, and "silent" gives 0.
// A numeric latitude becomes text, text is kept as written, and other types give none. The first
// picture is used if it is text, otherwise the first thumb serves as both.
INSTANTIATE_TEST_SUITE_P(Messages, ShareMessageTest, ::testing::Values(
    MessageCase { "NoExtra", R"({})", 1, 0 },
    MessageCase { "Session", R"({"extra": {"scene": "WXSceneSession"}})", 1, 0 },
    MessageCase { "FavoriteInLowerCase", R"({"extra": {"scene": "wxscenefavorite"}})", 2, 0 },
    MessageCase { "Timeline", R"({"extra": {"scene": "WXSceneTimeline"}})", 0, 0 },
    MessageCase { "TimelineOldSpelling", R"({"extra": {"scene": "WXSenceTimeline"}})", 0, 0 },
    MessageCase { "UnknownScene", R"({"extra": {"scene": "WXSceneMoon"}})", 1, 0 },
    MessageCase { "SceneNotText", R"({"extra": {"scene": 0}})", 1, 0 },
    MessageCase { "Editable", R"({"interface": "Editable"})", 1, 2 },
    MessageCase { "Slient", R"({"interface": "slient"})", 1, 1 },
    MessageCase { "SilentIsNotSlient", R"({"interface": "silent"})", 1, 0 },
    MessageCase { "GeoNumber", R"({"geo": {"latitude": 31.2}})", 1, 0, "31.2" },
    MessageCase { "GeoText", R"({"geo": {"latitude": "31.20"}})", 1, 0, "31.20" },
    MessageCase { "GeoOther", R"({"geo": {"latitude": true}})", 1, 0, std::nullopt },
    MessageCase { "PicturesAndThumbs", R"({"pictures": ["p1", "p2"], "thumbs": ["t1"]})", 1, 0, std::nullopt, "p1", "t1" },
    MessageCase { "ThumbsOnly", R"({"thumbs": ["t1"]})", 1, 0, std::nullopt, "t1", "t1" },
    MessageCase { "PictureNotText", R"({"pictures": [3], "thumbs": ["t1"]})", 1, 0, std::nullopt, "t1", "t1" },
    MessageCase { "EmptyPictures", R"({"pictures": [], "thumbs": []})", 1, 0, std::nullopt, std::nullopt, std::nullopt }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ShareMessage, KeepsTextEntriesAndTypesAndRefusesANonDictionary)
{
    // A non-text media of 4 reads as none, and `msgWithDict` chooses no picture; an empty
    // dictionary gets the type "none".
    auto message = TGShareMessage::msgWithDict(messageJSON(R"({"content": "c", "title": "t", "href": "https://h", "media": 4,
        "type": "web", "miniProgram": {"id": "m"}, "pictures": ["p"]})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->content(), "c");
    EXPECT_EQ(message->title(), "t");
    EXPECT_EQ(message->href(), "https://h");
    EXPECT_EQ(message->media(), std::nullopt);
    EXPECT_EQ(message->msgType(), "web");
    EXPECT_EQ(message->miniProgram(), messageJSON(R"({"id": "m"})"));
    EXPECT_EQ(message->sendPict(), std::nullopt) << "only the service frame chooses what to send";
    EXPECT_EQ(TGShareMessage::msgWithDict(messageJSON(R"({})"))->msgType(), "none");
    // An array and a plain string are refused by both readers.
    EXPECT_FALSE(TGShareMessage::msgWithDict(messageJSON(R"(["content"])")));
    EXPECT_FALSE(TGShareMessage::withPicturesChosen(Value("text")));
}

}
