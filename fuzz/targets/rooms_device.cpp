// The device entry's room and its peers' messages: an error of the manifest's domain naming the
// rooms entry, or peers with names whose times are finite and not negative; each message's
// text reaches the page as valid UTF-8 that reads back equal through the page's JSON, its
// bytes unchanged when they were UTF-8 already.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "platform/foundation/utf8.h"
#include "rooms/events/room_event.h"
#include "host/device/app_device_rooms.h"
#include "runtime/app/app_manifest.h"

#include <cmath>
#include <optional>

namespace {

bool isTime(double seconds) { return std::isfinite(seconds) && seconds >= 0; }
bool isTime(std::optional<double> const& seconds) { return !seconds || isTime(*seconds); }

}

VX_FUZZ_TARGET(rooms_device)
{
    auto section = foundation::parseJson(fuzz::textOf(input));
    if (!section)
        return;
    auto rooms = runtime::parseDeviceRooms(*section);
    if (!rooms) {
        VX_FUZZ_CHECK(rooms.error().domain == runtime::kManifestErrorDomain);
        VX_FUZZ_CHECK(rooms.error().message.find("\"rooms\"") != std::string::npos);
        return;
    }
    VX_FUZZ_CHECK(std::isfinite(rooms->statisticsEvery) && rooms->statisticsEvery > 0);
    VX_FUZZ_CHECK(!rooms->musicSeconds || (std::isfinite(*rooms->musicSeconds) && *rooms->musicSeconds > 0));
    for (auto const& peer : rooms->peers) {
        VX_FUZZ_CHECK(!peer.userId.empty());
        VX_FUZZ_CHECK(isTime(peer.enter) && isTime(peer.leave));
        VX_FUZZ_CHECK(isTime(peer.publishCamera) && isTime(peer.publishMicrophone));
        VX_FUZZ_CHECK(isTime(peer.unpublishCamera) && isTime(peer.unpublishMicrophone));
        std::uint32_t sequence = 0;
        for (auto const& message : peer.messages) {
            VX_FUZZ_CHECK(isTime(message.at));
            // As the rooms module hands a peer's message to the page.
            auto const text = foundation::toValidUtf8(message.data);
            VX_FUZZ_CHECK(foundation::isValidUtf8(text));
            if (foundation::isValidUtf8(message.data))
                VX_FUZZ_CHECK(text == message.data);
            auto const data = foundation::Value(rooms::eventData({ foundation::Value(peer.userId), foundation::Value(message.cmdId),
                foundation::Value(static_cast<std::int64_t>(++sequence)), foundation::Value(text) }));
            auto const read = foundation::parseJson(foundation::writeJson(data));
            VX_FUZZ_CHECK(read && *read == data);
        }
    }
}

VX_FUZZ_SEEDS(rooms_device)
{
    return {
        fuzz::bytesOf(R"({"peers":[{"userId":"peer-b","enter":1,"publish":{"camera":1.5,"microphone":1.5},"unpublish":{"camera":6},)"
                      R"("messages":[{"at":2.5,"cmdId":7,"data":"text \u00e9","reliable":true,"ordered":false}],"leave":7}],)"
                      R"("statisticsEvery":1,"musicSeconds":6})"),
        fuzz::bytesOf(R"({"peers":[{"enter":-1}],"statisticsEvery":0})"),
        fuzz::bytesOf(R"({"peers":[{"userId":"c","messages":[{"at":0,"data":"\ud800"}]}],"extra":1})"),
    };
}
