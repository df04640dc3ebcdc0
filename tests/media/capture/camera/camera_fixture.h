#pragma once

// A page with the camera plugin on a phone whose camera folder the test fills, the camera and
// the microphone allowed, and a key window whose root presents what the plugin shows.

#include "media/capture/camera/tg_camera.h"
#include "media/capture/camera/tg_image_picker_controller.h"
#include "runtime/testing/test_app.h"
#include "tests/support/fresh_process_fixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace uikit {
class UIViewController;
class UIWindow;
}

namespace cameratest {

using Result = runtime::testing::BridgeRecorder::Result;

class CameraFixture : public testsupport::FreshProcessFixture {
protected:
    CameraFixture();
    ~CameraFixture() override;

    std::filesystem::path cameraFolder() const { return m_cameraFolder; }
    std::filesystem::path doc() const;
    std::filesystem::path www() const;
    // The picture or file into the camera folder.
    void putInCamera(std::string const& name, std::string const& bytes) const;

    // Sends the action with a fresh callback id; answers it.
    std::string call(std::string const& action, foundation::Value options);
    // The answers to the callback id so far.
    std::vector<Result> answersTo(std::string const& callbackId) const;
    // Runs until the callback id has an answer.
    bool waitForAnswer(std::string const& callbackId);

    Ref<TGCamera> camera() const;
    Ref<TGImagePickerController> picker() const;
    // The path a success answered, in the sandbox.
    std::filesystem::path answeredFile(Result const& answer) const;

    std::unique_ptr<runtime::testing::TestApp> app;
    Ref<uikit::UIWindow> window;
    Ref<uikit::UIViewController> root;

private:
    std::filesystem::path m_cameraFolder;
    int m_calls { 0 };
};

}
