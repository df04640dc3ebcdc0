/*
 * Tests RoomCloud against scripted device rooms. The tests check the time and order of the
 * callbacks, the statistics it reports, how leaving, exiting or destroying ends a room, its weak
 * delegates, the thread it emits on, its recorded calls and the views it draws for streams.
 * HeardDelegate turns every callback into a string that carries the main loop's time. It keeps
 * each statistics report, and it notes whether any callback came on the main thread. The fixture
 * registers the classes, records calls and adds the delegate before each test. play then drives
 * the fake clock, waiting for the SDK's background work after each step so that callbacks land in
 * order.
 */
#include "platform/device/device_rooms.h"
#include "platform/dispatch/background_work.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/roomsdk/register_roomsdk_classes.h"
#include "platform/roomsdk/room_call_log.h"
#include "platform/roomsdk/room_cloud.h"
#include "platform/uikit/ui_label.h"
#include "tests/support/fresh_process_fixture.h"

#include <mutex>
#include <thread>

namespace roomsdktest {

// Writes down each callback it hears, with the time and whether it came on the main thread.
class HeardDelegate : public NSObject, public roomsdk::RoomCloudDelegate {
    OBJC_CLASS(HeardDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<HeardDelegate>&) { }
    HeardDelegate() = default;

    std::vector<std::string> heard() const
    {
        std::lock_guard guard(m_mutex);
        return m_heard;
    }
    // The flag is atomic, so it is read without the mutex.
    bool anyOnMain() const { return m_anyOnMain; }
    std::vector<roomsdk::RoomStatistics> statistics() const
    {
        std::lock_guard guard(m_mutex);
        return m_statistics;
    }

    void onEnterRoom(std::int64_t result) override { hear("enter " + std::to_string(result)); }
    void onExitRoom(std::int64_t reason) override { hear("exit " + std::to_string(reason)); }
    void onRemoteUserEnterRoom(roomsdk::OptionalText userId) override { hear("in " + userId.value_or("?")); }
    void onRemoteUserLeaveRoom(roomsdk::OptionalText userId, std::int64_t) override { hear("out " + userId.value_or("?")); }
    void onUserVideoAvailable(roomsdk::OptionalText userId, bool on) override { hear("video " + userId.value_or("?") + (on ? " on" : " off")); }
    void onUserAudioAvailable(roomsdk::OptionalText userId, bool on) override { hear("audio " + userId.value_or("?") + (on ? " on" : " off")); }
    void onRecvCustomCmdMsgUserId(roomsdk::OptionalText userId, std::int64_t cmd, std::uint32_t seq,
        std::optional<foundation::Value::Bytes> message) override
    {
        // An absent message becomes empty text.
        std::string text(message ? std::string(message->begin(), message->end()) : "");
        hear("message " + userId.value_or("?") + " " + std::to_string(cmd) + " #" + std::to_string(seq) + " " + text);
    }
    void onStatistics(roomsdk::RoomStatistics const& statistics) override
    {
        {
            // This scope ends before hear runs, since hear takes the same non-recursive mutex;
            // holding it across would deadlock.
            std::lock_guard guard(m_mutex);
            m_statistics.push_back(statistics);
        }
        std::string users;
        // A missing id prints as "?", and a report with no remote users hears just "statistics",
        // as the exit test expects.
        for (auto const& remote : statistics.remoteStatistics)
            users += " " + remote.userId.value_or("?");
        hear("statistics" + users);
    }
    void onMicDidReady() override { hear("mic"); }

private:
    void hear(std::string what)
    {
        if (dispatch::MainLoop::main().isMainThread())
            m_anyOnMain = true;
        std::lock_guard guard(m_mutex);
        // std::to_string gives six decimals, so 1.7 becomes "1.700000" and the first three
        // characters give "1.7". This cuts rather than rounds, and it keeps only the whole second
        // of any time of 10 s or more.
        m_heard.push_back(std::to_string(dispatch::MainLoop::main().now()).substr(0, 3) + " " + what);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_heard;
    std::vector<roomsdk::RoomStatistics> m_statistics;
    std::atomic<bool> m_anyOnMain { false };
};

OBJC_DEFINE_CLASS(HeardDelegate)

namespace {

using roomsdk::RoomCloud;

class RoomCloudTest : public testsupport::FreshProcessFixture {
protected:
    RoomCloudTest()
    {
        roomsdk::registerRoomSdkClasses();
        objc::registerClass<HeardDelegate>();
        // Recording is on for every test so that callsTo can find each call.
        roomsdk::RoomCallLog::setRecording(true);
        cloud->addDelegate(delegate);
    }
    void TearDown() override
    {
        // Lets any SDK-thread work still running finish before the base fixture tears down.
        dispatch::waitForBackgroundWork();
        FreshProcessFixture::TearDown();
    }
    // Moves the clock in steps, letting the SDK's thread hand its callbacks over after each. A
    // callback heard while the clock moves on within a step still reads that step's tenth, as
    // every room time here falls at .2 or .7 s.
    void play(double seconds, double step = 0.25)
    {
        // The 1e-9 keeps rounding in t from adding an extra step; play(8) takes 32 steps of 0.25.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            loop.advance(step);
            dispatch::waitForBackgroundWork();
        }
    }

    // Captured once, so the destroy test can compare it with the shared instance that follows.
    Ref<RoomCloud> const cloud = RoomCloud::sharedInstance();
    // Not const, so a test can drop its only strong reference.
    Ref<HeardDelegate> delegate = objc::make<HeardDelegate>();
};

TEST_F(RoomCloudTest, PlaysTheDevicesRoomInOrderOnItsOwnThreadAfterEntering)
{
    // The peer enters at 1, publishes at 1.5, unpublishes its camera at 6 and leaves at 7. Its
    // messages are listed out of time order. The expectations hear each event 0.2 s after its
    // scripted time, with messages in time order and numbered in that order, and statistics at
    // 2.2, 4.2 and 6.2, since play(8) stops before 8.2.
    foundation::DeviceRooms::set({ .peers = { { .userId = "peer-b", .enter = 1, .publishCamera = 1.5, .publishMicrophone = 1.5,
                                       .unpublishCamera = 6,
                                       .messages = { { .at = 3.5, .cmdId = 8, .data = "later" }, { .at = 2.5, .cmdId = 7, .data = "text" } },
                                       .leave = 7 } },
        .statisticsEvery = 2 });
    cloud->enterRoom({ .sdkAppId = 1, .userId = "me", .roomId = 42 }, 0);
    play(8);
    EXPECT_EQ(delegate->heard(), (std::vector<std::string> {
                                     "0.2 enter 200",
                                     "1.2 in peer-b",
                                     "1.7 video peer-b on",
                                     "1.7 audio peer-b on",
                                     "2.2 statistics peer-b",
                                     "2.7 message peer-b 7 #1 text",
                                     "3.7 message peer-b 8 #2 later",
                                     "4.2 statistics peer-b",
                                     "6.2 video peer-b off",
                                     "6.2 statistics peer-b",
                                     "7.2 out peer-b",
                                 }));
    // Every callback came on the SDK's thread, none on the main one.
    EXPECT_FALSE(delegate->anyOnMain());
}

TEST_F(RoomCloudTest, StatisticsReportTheLocalUsersStreamWhilePublishedAndTheBytesOfTheMessages)
{
    foundation::DeviceRooms::set({ .peers = { { .userId = "peer-b", .enter = 0.5, .publishCamera = 0.5,
                                       .messages = { { .at = 1.5, .cmdId = 7, .data = "hello" } } } },
        .statisticsEvery = 1 });
    cloud->enterRoom({ .userId = "me", .roomId = 42 }, 0);
    // With statistics every second, reports fall at 1.2, 2.2, 3.2 and 4.2. The preview and audio
    // start at 1.5, the preview stops at 2.5 and the audio at 3.5, so the reports see nothing
    // local, both, sound only, and nothing.
    play(1.5);
    cloud->setVideoEncoderParam({ .videoFps = 20, .videoBitrate = 900 });
    cloud->startLocalPreview(true, nullptr);
    cloud->startLocalAudio(2);
    EXPECT_TRUE(cloud->sendCustomCmdMsg(1, { 'a', 'b', 'c' }, true, true));
    play(1);
    cloud->stopLocalPreview();
    play(1);
    cloud->stopLocalAudio();
    play(1);

    auto const reports = delegate->statistics();
    ASSERT_EQ(reports.size(), 4u);
    // Before: nothing local, nothing sent or received.
    EXPECT_TRUE(reports[0].localStatistics.empty());
    EXPECT_EQ(reports[0].sentBytes, 0u);
    EXPECT_EQ(reports[0].receivedBytes, 0u);
    // Camera and microphone: the stream's size, the encoder's figures and the sound's.
    ASSERT_EQ(reports[1].localStatistics.size(), 1u);
    auto const& local = reports[1].localStatistics[0];
    EXPECT_EQ(std::vector<std::uint32_t>({ local.width, local.height, local.frameRate, local.videoBitrate, local.audioSampleRate, local.audioBitrate }),
        std::vector<std::uint32_t>({ 640, 360, 20, 900, 48000, 50 }));
    EXPECT_EQ(local.streamType, 0);
    // "abc" is 3 bytes sent; "hello", heard at 1.7, is 5 received. The counts carry on into later
    // reports.
    EXPECT_EQ(reports[1].sentBytes, 3u);
    EXPECT_EQ(reports[1].receivedBytes, 5u);
    ASSERT_EQ(reports[1].remoteStatistics.size(), 1u);
    // The peer's camera stream reports the same size as the local one.
    EXPECT_EQ(reports[1].remoteStatistics[0].width, local.width);
    // The microphone alone: sound only.
    ASSERT_EQ(reports[2].localStatistics.size(), 1u);
    EXPECT_EQ(reports[2].localStatistics[0].width, 0u);
    EXPECT_EQ(reports[2].localStatistics[0].audioSampleRate, 48000u);
    EXPECT_TRUE(reports[3].localStatistics.empty());
    EXPECT_EQ(reports[3].sentBytes, 3u);
}

TEST_F(RoomCloudTest, ExitingEndsTheRoomAndItsStatistics)
{
    foundation::DeviceRooms::set({ .peers = { { .userId = "peer-b", .enter = 2 } }, .statisticsEvery = 1 });
    cloud->enterRoom({ .userId = "me", .roomId = 42 }, 0);
    // The peer would enter at 2, after the exit at 1.5, so the one report at 1.2 lists no users
    // and no "in" is heard.
    play(1.5);
    cloud->exitRoom();
    dispatch::waitForBackgroundWork();
    play(5);
    EXPECT_EQ(delegate->heard(), (std::vector<std::string> { "0.2 enter 200", "1.2 statistics", "1.5 exit 0" }));
}

TEST_F(RoomCloudTest, LeavingBeforeTheEntryCompletesNeverEnters)
{
    foundation::DeviceRooms::set({ .peers = { { .userId = "peer-b", .enter = 0.5 } } });
    cloud->enterRoom({ .userId = "me", .roomId = 42 }, 0);
    // Exiting before the entry's 0.2 s delay passes cancels it, so not even an exit callback is
    // heard.
    cloud->exitRoom();
    play(2);
    EXPECT_TRUE(delegate->heard().empty());
}

TEST_F(RoomCloudTest, DestroyingTheSharedObjectEndsItsRoomSilently)
{
    foundation::DeviceRooms::set({ .peers = { { .userId = "peer-b", .enter = 1 } }, .statisticsEvery = 1 });
    cloud->enterRoom({ .userId = "me", .roomId = 42 }, 0);
    play(0.5);
    // Destroying the shared object ends the room with no exit callback, and the next
    // sharedInstance is a new object.
    RoomCloud::destroySharedInstance();
    EXPECT_NE(RoomCloud::sharedInstance(), cloud);
    play(3);
    EXPECT_EQ(delegate->heard(), std::vector<std::string> { "0.2 enter 200" });
}

TEST_F(RoomCloudTest, ARoomWithoutAUserOrRoomFailsToEnter)
{
    // An empty user id makes the entry fail with -1.
    cloud->enterRoom({ .userId = "", .roomId = 42 }, 0);
    play(1);
    EXPECT_EQ(delegate->heard(), std::vector<std::string> { "0.2 enter -1" });
}

TEST_F(RoomCloudTest, DelegatesAreHeldWeaklyAndCanBeRemoved)
{
    auto second = objc::make<HeardDelegate>();
    cloud->addDelegate(second);
    // Added twice, yet it hears the callback once, so a duplicate is not added again.
    cloud->addDelegate(second);
    cloud->emit(RoomCloud::Thread::sdk, [](roomsdk::RoomCloudDelegate& d) { d.onMicDidReady(); });
    // An SDK-thread emit only runs once the background work is done.
    dispatch::waitForBackgroundWork();
    EXPECT_EQ(second->heard().size(), 1u);

    cloud->removeDelegate(second);
    Weak<HeardDelegate> first = delegate;
    // Dropping the test's Ref frees the delegate, so the cloud held it only weakly. The second
    // delegate was removed, so this emit reaches neither.
    delegate = nullptr;
    EXPECT_FALSE(first.lock());
    cloud->emit(RoomCloud::Thread::caller, [](roomsdk::RoomCloudDelegate& d) { d.onMicDidReady(); });
    EXPECT_EQ(second->heard().size(), 1u);
}

TEST_F(RoomCloudTest, EmitsOnTheThreadAsked)
{
    // A main-thread emit waits in the main loop until it runs.
    cloud->emit(RoomCloud::Thread::main, [](roomsdk::RoomCloudDelegate& d) { d.onMicDidReady(); });
    EXPECT_TRUE(delegate->heard().empty());
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->anyOnMain());
    // A caller-thread emit runs at once on the thread that asks, so it is heard before join
    // returns.
    std::thread other([this] { cloud->emit(RoomCloud::Thread::caller, [](roomsdk::RoomCloudDelegate& d) { d.onMicDidReady(); }); });
    other.join();
    EXPECT_EQ(delegate->heard().size(), 2u);
}

TEST_F(RoomCloudTest, GettersAnswerTheValueLastSetAndEveryCallIsRecorded)
{
    // The capture volume starts at 100.
    EXPECT_EQ(cloud->getAudioCaptureVolume(), 100);
    cloud->setAudioCaptureVolume(35);
    cloud->setAudioPlayoutVolume(80);
    EXPECT_EQ(cloud->getAudioCaptureVolume(), 35);
    EXPECT_EQ(cloud->getAudioPlayoutVolume(), 80);
    cloud->sendCustomCmdMsg(7, { 'h', 'i' }, true, false);
    // Calls are logged under selector-style names, with their arguments in order, bytes and flags
    // included.
    auto const sent = roomsdk::RoomCallLog::callsTo("sendCustomCmdMsg:data:reliable:ordered:");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments, (foundation::Value::Array { 7, foundation::Value::Bytes { 'h', 'i' }, true, false }));
    EXPECT_EQ(roomsdk::RoomCallLog::callsTo("setAudioCaptureVolume:").front().arguments, foundation::Value::Array { 35 });
}

TEST_F(RoomCloudTest, DrawsEachStreamAsItsUsersColourAndName)
{
    auto remote = objc::make<uikit::UIView>(CGRect { { 0, 0 }, { 120, 90 } });
    auto local = objc::make<uikit::UIView>(CGRect { { 0, 0 }, { 120, 90 } });
    cloud->enterRoom({ .userId = "me", .roomId = 42 }, 0);
    cloud->startRemoteView("peer-b", 0, remote);
    cloud->startLocalPreview(true, local);
    // Answers the text of the first UILabel among the view's direct subviews, or empty text when
    // there is none.
    auto labelOf = [](uikit::UIView const& view) -> std::string {
        for (auto const& subview : view.subviews()) {
            if (auto* label = dynamic_cast<uikit::UILabel*>(subview.get()))
                return label->text();
        }
        return "";
    };
    EXPECT_EQ(labelOf(*remote), "peer-b");
    EXPECT_EQ(labelOf(*local), "me");
    ASSERT_TRUE(remote->backgroundColor() && local->backgroundColor());
    // Each user gets their own colour; the colours are compared by description.
    EXPECT_NE(remote->backgroundColor()->description(), local->backgroundColor()->description());
    cloud->stopRemoteView("peer-b", 0);
    // Stopping the remote view takes its label away and leaves the local preview's as it was.
    EXPECT_EQ(labelOf(*remote), "");
    EXPECT_EQ(labelOf(*local), "me");
}

}

}
