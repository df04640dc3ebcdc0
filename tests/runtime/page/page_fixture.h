#pragma once

// A page instance on a fresh main loop, with the test modules and components registered and
// a recording channel in place of the page.

#include "page_test_classes.h"

#include "runtime/page/recording_page_channel.h"
#include "tests/support/main_loop_fixture.h"

#include <memory>

namespace pagetest {

inline runtime::PageFrameworkRegistry testRegistry()
{
    runtime::PageFrameworkRegistry registry;
    registry.registerModule("echo", "PageTestEchoModule");
    registry.registerModule("loud", "PageTestLoudModule");
    registry.registerModule("ghost", "PageTestNoSuchClass");
    registry.registerComponent("recorder", "PageTestRecordingComponent");
    registry.registerComponent("room-view", "PageTestRoomViewComponent");
    registry.registerComponent("module", "PageTestEchoModule");
    registry.registerComponent("plain", "WXComponent");
    return registry;
}

class PageFixture : public testsupport::MainLoopFixture {
protected:
    PageFixture() { registerPageTestClasses(); }
    ~PageFixture() override { instance->destroyInstance(); }

    std::shared_ptr<runtime::RecordingPageChannel> const channel = std::make_shared<runtime::RecordingPageChannel>();
    Ref<QNKavoInstance> const instance = QNKavoInstance::create("page-1", testRegistry(), channel);
};

}
