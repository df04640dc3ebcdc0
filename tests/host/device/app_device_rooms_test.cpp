/*
 * Checks how the rooms part of the device section is parsed: the peers that join, what they
 * publish and send, and the room-wide settings. Each peer carries the times at which it enters,
 * publishes or stops publishing camera and microphone, sends messages and leaves. Each case builds
 * a manifest with the JSON as device.rooms and reads either device.rooms or the error.
 */
#include "tests/host/device/manifest_with_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

foundation::ErrorOr<ManifestWithDevice> withRooms(std::string const& rooms)
{
    return parseManifestWithDevice(R"({"id": "a", "launch": "index.js", "device": {"rooms": )" + rooms + "}}");
}

TEST(DeviceRooms, AbsentGivesAnEmptyRoomWithItsDefaults)
{
    auto manifest = parseManifestWithDevice(R"({"id": "a", "launch": "index.js"})");
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->device.rooms.peers.empty());
    // Without a rooms key, peers is empty, statisticsEvery is 2 and musicSeconds stays unset.
    EXPECT_EQ(manifest->device.rooms.statisticsEvery, 2);
    EXPECT_FALSE(manifest->device.rooms.musicSeconds);
}

TEST(DeviceRooms, ReadsEveryPeerStepAndSetting)
{
    auto manifest = withRooms(R"({"peers": [{"userId": "peer-b", "enter": 1,
        "publish": {"camera": 1.5, "microphone": 1.5}, "unpublish": {"camera": 6},
        "messages": [{"at": 2.5, "cmdId": 7, "data": "text", "reliable": false}], "leave": 7},
        {"userId": "peer-c"}], "statisticsEvery": 1, "musicSeconds": 6})");
    ASSERT_TRUE(manifest) << manifest.error().message;
    auto const& rooms = manifest->device.rooms;
    ASSERT_EQ(rooms.peers.size(), 2u);
    auto const& b = rooms.peers[0];
    EXPECT_EQ(b.userId, "peer-b");
    EXPECT_EQ(b.enter, 1);
    EXPECT_EQ(b.publishCamera, 1.5);
    EXPECT_EQ(b.publishMicrophone, 1.5);
    EXPECT_EQ(b.unpublishCamera, 6);
    // Publish and unpublish are objects keyed by camera and microphone, and a key left out stays
    // unset.
    EXPECT_FALSE(b.unpublishMicrophone);
    ASSERT_EQ(b.messages.size(), 1u);
    EXPECT_EQ(b.messages[0].at, 2.5);
    EXPECT_EQ(b.messages[0].cmdId, 7);
    EXPECT_EQ(b.messages[0].data, "text");
    EXPECT_FALSE(b.messages[0].reliable);
    // Only reliable was given, so ordered keeps its default of true.
    EXPECT_TRUE(b.messages[0].ordered);
    EXPECT_EQ(b.leave, 7);
    auto const& c = rooms.peers[1];
    // A peer with only a userId enters at 0 and has no publish or leave time.
    EXPECT_EQ(c.enter, 0);
    EXPECT_FALSE(c.publishCamera || c.leave);
    EXPECT_EQ(rooms.statisticsEvery, 1);
    EXPECT_EQ(rooms.musicSeconds, 6);
}

TEST(DeviceRooms, RefusesUnknownKeysAndBadValuesNamingThem)
{
    struct Case {
        char const* rooms;
        char const* named;
    };
    // Each refusal must name rooms and the offending key: userId is required and non-empty, times
    // cannot be negative, statisticsEvery cannot be 0, and cmdId must be a number.
    for (auto const& [rooms, named] : std::initializer_list<Case> {
             { R"({"guests": []})", "\"guests\"" },
             { R"({"peers": [{"userId": "b", "wave": 1}]})", "\"wave\"" },
             { R"({"peers": [{"enter": 1}]})", "\"userId\"" },
             { R"({"peers": [{"userId": ""}]})", "\"userId\"" },
             { R"({"peers": [{"userId": "b", "enter": -1}]})", "\"enter\"" },
             { R"({"peers": [{"userId": "b", "publish": {"screen": 1}}]})", "\"screen\"" },
             { R"({"peers": [{"userId": "b", "messages": [{"at": 1, "cmdId": "7"}]}]})", "\"cmdId\"" },
             { R"({"peers": [{"userId": "b", "messages": [{"at": 1, "text": "x"}]}]})", "\"text\"" },
             { R"({"statisticsEvery": 0})", "\"statisticsEvery\"" },
             { R"({"musicSeconds": "6"})", "\"musicSeconds\"" },
             { R"([])", "not an object" },
         }) {
        SCOPED_TRACE(rooms);
        auto manifest = withRooms(rooms);
        ASSERT_FALSE(manifest);
        EXPECT_NE(manifest.error().message.find("\"rooms\""), std::string::npos) << manifest.error().message;
        EXPECT_NE(manifest.error().message.find(named), std::string::npos) << manifest.error().message;
    }
}

}
