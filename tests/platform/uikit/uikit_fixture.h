#pragma once

// A fresh main loop on a virtual clock and a freshly launched process's UI state per test, with
// the drawing module's UIKit classes registered, so that views draw and text measures.

#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/shared_state.h"
#include "tests/support/main_loop_fixture.h"

namespace uikittest {

class UIKitFixture : public testsupport::MainLoopFixture {
protected:
    UIKitFixture()
    {
        uikit::registerUIKitClasses();
        uikit::registerDrawingClasses();
        uikit::resetUIKitSharedState();
    }

    void TearDown() override
    {
        uikit::resetUIKitSharedState();
        MainLoopFixture::TearDown();
    }
};

}
