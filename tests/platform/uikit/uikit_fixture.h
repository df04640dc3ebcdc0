#pragma once

// A fresh main loop on a virtual clock and a freshly launched process's UI state per test, with
// the drawing module's UIKit classes registered, so that views draw and text measures.

#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "tests/support/fresh_process_fixture.h"

namespace uikittest {

class UIKitFixture : public testsupport::FreshProcessFixture {
protected:
    UIKitFixture()
    {
        uikit::registerUIKitClasses();
        uikit::registerDrawingClasses();
    }
};

}
