/*
 * Plays a simulated room on the main loop. start() schedules each peer's enter, publish, message
 * and leave steps, plus the first statistics report, at times measured from the room's start. Each
 * step raises its callback through RoomCloud onto the SDK thread. Steps hold the simulation weakly
 * and check m_ended, so a simulation that is dropped or ended runs no further steps. The
 * publishing set, guarded by m_mutex, links the peers' stream steps to the remote entries of each
 * statistics report.
 */
#include "platform/roomsdk/room_simulation.h"

#include "platform/dispatch/main_loop.h"
#include "platform/roomsdk/room_cloud.h"
#include "platform/roomsdk/room_cloud_delegate.h"
#include "platform/roomsdk/room_records.h"
#include "platform/roomsdk/room_stream_view.h"

#include <algorithm>
#include <cmath>

namespace roomsdk {

namespace {

// The remote user left of their own accord.
constexpr std::int64_t kLeftRoom = 0;

// Each char of the text becomes one byte, with no terminator.
foundation::Value::Bytes bytesOf(std::string const& text) { return { text.begin(), text.end() }; }

}

std::shared_ptr<RoomSimulation> RoomSimulation::start(Ref<RoomCloud> const& cloud, foundation::DeviceRooms rooms)
{
    // The simulation is owned by a shared_ptr before any scheduling, because at() calls
    // shared_from_this, which needs an owner.
    std::shared_ptr<RoomSimulation> simulation(new RoomSimulation(cloud, std::move(rooms)));
    for (auto const& peer : simulation->m_rooms.peers)
        simulation->schedulePeer(peer);
    // The first report falls one statisticsEvery after the start.
    simulation->scheduleStatistics(1);
    return simulation;
}

RoomSimulation::RoomSimulation(Ref<RoomCloud> const& cloud, foundation::DeviceRooms rooms)
    : m_cloud(cloud)
    , m_rooms(std::move(rooms))
    , m_startedAt(dispatch::MainLoop::main().now())
{
}

// This only stops steps that have not yet run; callbacks already queued on the SDK thread still
// arrive.
void RoomSimulation::end() { m_ended = true; }

void RoomSimulation::at(double seconds, std::function<void(RoomSimulation&)> step)
{
    // Step times are offsets from the start, so a step keeps its absolute time, and one already
    // past runs at once. For example, with a start at 100 s, a step at 5 s and now at 102 s, the
    // delay is 3 s.
    double const delay = std::max(0.0, m_startedAt + seconds - dispatch::MainLoop::main().now());
    // Held weakly so that pending posts do not keep the simulation alive.
    std::weak_ptr<RoomSimulation> weak = shared_from_this();
    dispatch::MainLoop::main().postDelayed(delay, [weak, step = std::move(step)] {
        auto simulation = weak.lock();
        if (simulation && !simulation->m_ended)
            step(*simulation);
    });
}

void RoomSimulation::raise(std::function<void(RoomCloudDelegate&)> callback)
{
    // If the cloud is gone, the callback is dropped.
    if (auto cloud = m_cloud.lock())
        cloud->emit(RoomCloud::Thread::sdk, std::move(callback));
}

void RoomSimulation::setPublishing(std::string const& userId, char const* what, bool on)
{
    std::lock_guard guard(m_mutex);
    // Entries are "userId/camera" or "userId/microphone"; inserting one twice or erasing one that
    // is absent changes nothing.
    if (on)
        m_publishing.insert(userId + "/" + what);
    else
        m_publishing.erase(userId + "/" + what);
}

void RoomSimulation::schedulePeer(foundation::DeviceRooms::Peer const& peer)
{
    // Each step captures its own copy of the id.
    std::string const userId = peer.userId;
    at(peer.enter, [userId](RoomSimulation& room) { room.raise([userId](RoomCloudDelegate& d) { d.onRemoteUserEnterRoom(userId); }); });
    // This lambda captures by reference only while schedulePeer runs; the steps it schedules
    // capture by value, and `what` points to a string literal, so it stays valid.
    auto stream = [&](std::optional<double> when, char const* what, bool on) {
        if (!when)
            return;
        at(*when, [userId, what, on](RoomSimulation& room) {
            room.setPublishing(userId, what, on);
            bool const camera = std::string_view(what) == "camera";
            room.raise([userId, camera, on](RoomCloudDelegate& d) {
                if (camera)
                    d.onUserVideoAvailable(userId, on);
                else
                    d.onUserAudioAvailable(userId, on);
            });
        });
    };
    stream(peer.publishCamera, "camera", true);
    stream(peer.publishMicrophone, "microphone", true);
    stream(peer.unpublishCamera, "camera", false);
    stream(peer.unpublishMicrophone, "microphone", false);
    std::uint32_t sequence = 0;
    auto messages = peer.messages;
    // Messages are numbered per peer in time order; stable_sort keeps messages with equal times in
    // the device's order, so seq runs 1, 2, 3 as they are delivered.
    std::stable_sort(messages.begin(), messages.end(), [](auto const& a, auto const& b) { return a.at < b.at; });
    for (auto const& message : messages) {
        std::uint32_t const seq = ++sequence;
        at(message.at, [userId, message, seq](RoomSimulation& room) {
            // Counted when the step runs, before the callback is queued, so any later report
            // includes it.
            room.m_receivedBytes += message.data.size();
            room.raise([userId, message, seq](RoomCloudDelegate& d) {
                d.onRecvCustomCmdMsgUserId(userId, message.cmdId, seq, bytesOf(message.data));
            });
        });
    }
    if (peer.leave) {
        // Clearing both streams drops this peer from the next report.
        at(*peer.leave, [userId](RoomSimulation& room) {
            room.setPublishing(userId, "camera", false);
            room.setPublishing(userId, "microphone", false);
            room.raise([userId](RoomCloudDelegate& d) { d.onRemoteUserLeaveRoom(userId, kLeftRoom); });
        });
    }
}

void RoomSimulation::scheduleStatistics(int report)
{
    double const every = m_rooms.statisticsEvery;
    // A zero, negative, NaN or infinite period means no reports; the negated test also rejects
    // NaN.
    if (!(every > 0) || !std::isfinite(every))
        return;
    // One report at a time: each queues the next, so a long stay never floods the loop.
    at(every * report, [report](RoomSimulation& room) {
        room.sendStatistics();
        room.scheduleStatistics(report + 1);
    });
}

void RoomSimulation::sendStatistics()
{
    RoomStatistics statistics;
    statistics.appCpu = 12;
    statistics.systemCpu = 30;
    statistics.rtt = 40;
    statistics.gatewayRtt = 20;
    // Copied under the lock so that the rest runs without holding it.
    std::set<std::string> publishing;
    {
        std::lock_guard guard(m_mutex);
        publishing = m_publishing;
    }
    std::set<std::string> peers;
    for (auto const& entry : publishing)
        peers.insert(entry.substr(0, entry.rfind('/')));
    for (auto const& userId : peers) {
        RoomRemoteStatistics remote;
        remote.userId = userId;
        bool const video = publishing.contains(userId + "/camera");
        bool const audio = publishing.contains(userId + "/microphone");
        if (video) {
            remote.width = static_cast<std::uint32_t>(kStreamSize.width);
            remote.height = static_cast<std::uint32_t>(kStreamSize.height);
            // A peer encodes as the SDK does by default.
            remote.frameRate = static_cast<std::uint32_t>(RoomVideoEncParam().videoFps);
            remote.videoBitrate = static_cast<std::uint32_t>(RoomVideoEncParam().videoBitrate);
        }
        if (audio) {
            remote.audioSampleRate = kStreamAudioSampleRate;
            remote.audioBitrate = kStreamAudioBitrate;
        }
        // A peer is listed only while it publishes at least one stream.
        statistics.remoteStatistics.push_back(remote);
    }
    statistics.receivedBytes = m_receivedBytes;
    if (auto cloud = m_cloud.lock())
        cloud->addLocalStatistics(statistics);
    // The report is copied into the callback, so every delegate sees the same figures.
    raise([statistics](RoomCloudDelegate& d) { d.onStatistics(statistics); });
}

}
