#pragma once

// The real-time room the phone's user joins, as the host was told: the peers who are in it
// and what they do, times in seconds after the local user's enterRoom: succeeds, how often the
// service reports statistics, and how long music plays. The rooms SDK stand-in reads it when
// the local user enters a room. Plain values.
//
// Threading: set before the application launches; read from any thread. reset() stands for
// a fresh process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

struct DeviceRooms {
    struct Message {
        double at { 0 };
        std::int64_t cmdId { 0 };
        std::string data;
        bool reliable { true };
        bool ordered { true };
    };
    struct Peer {
        std::string userId;
        double enter { 0 };
        // Absent: never.
        std::optional<double> publishCamera;
        std::optional<double> publishMicrophone;
        std::optional<double> unpublishCamera;
        std::optional<double> unpublishMicrophone;
        std::vector<Message> messages;
        std::optional<double> leave;
    };

    std::vector<Peer> peers;
    double statisticsEvery { 2 };
    // Absent: a piece lasts its file's duration (5 s when it has none).
    std::optional<double> musicSeconds;

    static DeviceRooms current();
    static void set(DeviceRooms rooms);
    static void reset();
};

}
