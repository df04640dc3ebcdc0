#include "platform/roomsdk/room_sdk_thread.h"

#include "platform/dispatch/serial_queue.h"

namespace roomsdk {

void runOnSdkThread(std::function<void()> task)
{
    static dispatch::SerialQueue queue;
    queue.async(std::move(task));
}

}
