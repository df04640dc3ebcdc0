#pragma once

// A page instance with the rooms components and the music module, on a fresh process's main
// loop (the stand-ins reset), and a recording channel in place of the page.

#include "platform/dispatch/background_work.h"
#include "rooms/register_rooms_classes.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/recording_page_channel.h"
#include "tests/support/fresh_process_fixture.h"

#include <memory>
#include <string>

namespace roomstest {

inline runtime::PageFrameworkRegistry roomsRegistry()
{
    runtime::PageFrameworkRegistry registry;
    registry.registerComponent("tx-local-view", "TXLocalViewComponent");
    registry.registerComponent("tx-remote-view", "TXRemoteViewComponent");
    registry.registerModule("music", "TXAudioEffectManagerModule");
    registry.registerModule("trtc", "TRTCCloudImpl");
    return registry;
}

class RoomsFixture : public testsupport::FreshProcessFixture {
protected:
    RoomsFixture() { rooms::registerRoomsClasses(); }
    ~RoomsFixture() override
    {
        if (instance)
            instance->destroyInstance();
    }
    // The SDK's thread has run what the test queued before the stand-ins are reset.
    void TearDown() override
    {
        dispatch::waitForBackgroundWork();
        FreshProcessFixture::TearDown();
    }

    std::shared_ptr<runtime::RecordingPageChannel> const channel = std::make_shared<runtime::RecordingPageChannel>();
    Ref<QNKavoInstance> instance = QNKavoInstance::create("page-1", roomsRegistry(), channel);
};

}
