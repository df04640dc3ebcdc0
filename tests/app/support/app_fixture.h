#pragma once

// A main loop on a virtual clock, a fresh sandbox and UI state, and an app bundle whose one
// app ("test.app", an empty page) has the settings a test gives; launch() starts the
// application through AppDelegate as the entry point would. What the shell sends the engine is
// recorded (EngineTap), starting empty after launch.

#include "app/app_delegate.h"
#include "app/view_controller.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/value.h"
#include "platform/uikit/ui_application.h"
#include "tests/app/support/engine_tap.h"
#include "tests/support/fresh_process_fixture.h"

#include <filesystem>

namespace apptest {

class AppFixture : public testsupport::FreshProcessFixture {
protected:
    AppFixture();
    void TearDown() override;

    // Writes the app into the bundle (the main bundle from now on).
    void writeApp(foundation::Value settings = {});
    // Writes the default app unless a test wrote its own, launches, lets the launch settle and
    // clears the record.
    void launch();
    // Turns the device and lets the rotation finish; answers whether the interface followed.
    bool rotate(uikit::NSInteger orientation);

    Ref<AppDelegate> delegate() const;
    Ref<ViewController> root() const { return delegate()->h5ViewContoller(); }

    foundation::TemporarySandbox sandbox;
    Ref<uikit::UIApplication> application;

private:
    std::filesystem::path m_previousBundle;
    bool m_written { false };
};

}
