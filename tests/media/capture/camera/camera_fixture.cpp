/*
 * Sets up a camera plugin test: it grants camera and microphone access, shows a key window with a
 * root controller, starts a test app whose "camera" plugin is TGCamera, and points the device
 * camera at a Camera folder in the sandbox home. Tests drop files there with putInCamera and send
 * actions through call, which returns a callback id. With that id they read or wait for answers,
 * and answeredFile turns a path in an answer into a file. The destructor shuts the app down before
 * it releases the window and controller.
 */
#include "tests/media/capture/camera/camera_fixture.h"

#include "media/register_media_classes.h"
#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <gtest/gtest.h>

#include <fstream>

namespace cameratest {

using foundation::Value;

CameraFixture::CameraFixture()
{
    media::registerMediaClasses();
    uikit::registerDrawingClasses();
    // Permissions are granted before the app starts, so the plugin finds them allowed.
    foundation::DevicePermissions::shared().set(foundation::kCameraPermission, foundation::PermissionStatus::authorized);
    foundation::DevicePermissions::shared().set(foundation::kMicrophonePermission, foundation::PermissionStatus::authorized);
    window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    root = objc::make<uikit::UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options { .plugins = { { "camera", "TGCamera" } } });
    // The camera folder lives in the app's sandbox home, so it can only be set once the app
    // exists.
    m_cameraFolder = app->sandbox().home() / "Camera";
    std::filesystem::create_directories(m_cameraFolder);
    auto media = foundation::DeviceMedia::current();
    media.cameraFolder = m_cameraFolder;
    foundation::DeviceMedia::set(media);
    // The core gets the root controller's view as its container and the root as the presenting
    // controller.
    TMBCore::Instance()->setContainerView(root->view());
    TMBCore::Instance()->setPersentViewController(root);
    loop.runUntilIdle();
}

CameraFixture::~CameraFixture()
{
    // The app goes first, and the loop then runs its teardown work while the window and controller
    // still exist.
    app.reset();
    loop.runUntilIdle();
    root = nullptr;
    window = nullptr;
}

std::filesystem::path CameraFixture::doc() const { return app->app()->appInfo()->documentPath(); }

std::filesystem::path CameraFixture::www() const { return app->app()->appInfo()->wwwPath(); }

void CameraFixture::putInCamera(std::string const& name, std::string const& bytes) const
{
    std::ofstream(m_cameraFolder / name, std::ios::binary) << bytes;
}

std::string CameraFixture::call(std::string const& action, Value options)
{
    // Ids count up as cb1, cb2, and so on, giving each call its own answers. The id is also the
    // first argument, ahead of the options.
    auto callbackId = "cb" + std::to_string(++m_calls);
    auto sent = app->call(*app->mainFrame(), "camera", action, Value::array({ callbackId, std::move(options) }), callbackId);
    EXPECT_TRUE(sent) << action;
    // Running until idle records answers that come straight back, and the id is returned for
    // answersTo and waitForAnswer.
    loop.runUntilIdle();
    return callbackId;
}

std::vector<Result> CameraFixture::answersTo(std::string const& callbackId) const
{
    return app->recorder().resultsFor(app->mainFrame()->frameID(), callbackId);
}

bool CameraFixture::waitForAnswer(std::string const& callbackId)
{
    return loop.runUntil([&] { return !answersTo(callbackId).empty(); });
}

Ref<TGCamera> CameraFixture::camera() const
{
    auto plugin = app->mainFrame()->pluginHost().pluginNamed("camera");
    // Returns null when the frame has no camera plugin yet.
    return plugin ? ref_cast<TGCamera>(*plugin) : nullptr;
}

Ref<TGImagePickerController> CameraFixture::picker() const
{
    auto camera = this->camera();
    return camera ? camera->pickerController() : nullptr;
}

std::filesystem::path CameraFixture::answeredFile(Result const& answer) const
{
    auto const& message = answer.message();
    if (!message.isString())
        return {};
    std::string const path = message.asString();
    // A "_doc/" path maps into the documents folder: "_doc/a.jpg" becomes doc() / "a.jpg". Other
    // strings come back as given, and a non-string message gives an empty path.
    if (path.starts_with("_doc/"))
        return doc() / path.substr(5);
    return path;
}

}
