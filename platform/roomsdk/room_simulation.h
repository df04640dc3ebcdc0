#pragma once

// The room of the simulated device (platform/device/device_rooms.h) for one stay of the
// local user, started when enterRoom:appScene: succeeds: each peer enters, publishes and
// unpublishes its camera and microphone, sends its messages (with sequence numbers counted
// per peer from 1) and leaves, at its times on the main loop's clock; statistics come every
// statisticsEvery seconds with one remote entry per peer that publishes, the local user's entry
// (RoomCloud::addLocalStatistics) and the bytes of the messages sent and received. Each callback is raised
// through the cloud on the SDK's thread. end() stops it: nothing queued raises anything after.
//
// Threading: start and end from any thread; its steps run on the main loop.

#include "platform/device/device_rooms.h"
#include "platform/objc/object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace roomsdk {

class RoomCloud;

class RoomSimulation : public std::enable_shared_from_this<RoomSimulation> {
public:
    static std::shared_ptr<RoomSimulation> start(Ref<RoomCloud> const& cloud, foundation::DeviceRooms rooms);
    void end();

private:
    RoomSimulation(Ref<RoomCloud> const& cloud, foundation::DeviceRooms rooms);
    void schedulePeer(foundation::DeviceRooms::Peer const& peer);
    // The report-th report, statisticsEvery * report seconds after the start.
    void scheduleStatistics(int report);
    // Runs `step` on the main loop `seconds` after the start, while the room lasts.
    void at(double seconds, std::function<void(RoomSimulation&)> step);
    void raise(std::function<void(class RoomCloudDelegate&)> callback);
    void setPublishing(std::string const& userId, char const* what, bool on);
    void sendStatistics();

    Weak<RoomCloud> m_cloud;
    foundation::DeviceRooms m_rooms;
    double m_startedAt { 0 };
    std::atomic<bool> m_ended { false };
    std::mutex m_mutex;
    // "userId/camera", "userId/microphone".
    std::set<std::string> m_publishing;
    // Of the peers' messages delivered; on the main loop.
    std::uint64_t m_receivedBytes { 0 };
};

}
