/*
 * Gives the shell tests a written app, a launched application and a clean teardown. writeApp puts
 * a minimal manifest and an empty launch script into the sandbox's Bundle folder and points the
 * main bundle at it. launch() writes the default app if the test has not, launches AppDelegate,
 * runs the loop so the engine starts, then clears the tap. The constructor registers the app
 * classes and installs the EngineTap. TearDown terminates the application, destroys the engine,
 * drains the loop, clears storage and the tap, and restores the bundle path, in that order.
 */
#include "tests/app/support/app_fixture.h"

#include "app/register_app_classes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "runtime/app/storage_manager.h"
#include "runtime/engine/tmb_core.h"

#include <gtest/gtest.h>

namespace apptest {

namespace {

void write(std::filesystem::path const& file, std::string const& text)
{
    auto& files = foundation::NSFileManager::defaultManager();
    // A fatal assertion here returns only from this helper, so the calling test goes on after the
    // failure is recorded.
    ASSERT_TRUE(files.createDirectoryAtPath(file.parent_path(), true));
    ASSERT_TRUE(files.writeFileAtomically(file, text));
}

}

AppFixture::AppFixture()
    : m_previousBundle(foundation::NSBundle::mainBundle()->bundlePath())
{
    app::registerAppClasses();
    EngineTap::install();
    EngineTap::clear();
}

void AppFixture::TearDown()
{
    // Termination runs first, while the engine still exists to be torn down by it.
    if (application)
        application->simulateTermination();
    TMBCore::destoryEngine();
    loop.runUntilIdle();
    application = nullptr;
    StorageManager::removeAllDomains();
    EngineTap::clear();
    foundation::NSBundle::setMainBundlePath(m_previousBundle);
    FreshProcessFixture::TearDown();
}

void AppFixture::writeApp(foundation::Value settings)
{
    auto const bundle = sandbox.sandbox().home() / "Bundle";
    auto const manifest = foundation::Value::dictionary({
        { "id", "test.app" },
        { "launch", "index.js" },
        { "settings", settings.isDictionary() ? settings : foundation::Value::Dictionary() },
    });
    write(bundle / "apps" / "test.app" / "manifest.json", foundation::writeJson(manifest));
    // An empty launch script is enough for the engine to start the app.
    write(bundle / "apps" / "test.app" / "www" / "index.js", "");
    foundation::NSBundle::setMainBundlePath(bundle);
    // Tells launch() the test has already written its own app, so it is not overwritten with the
    // default.
    m_written = true;
}

void AppFixture::launch()
{
    if (!m_written)
        writeApp();
    application = uikit::UIApplicationLaunch(nullptr, "AppDelegate");
    // Running the loop lets the engine start on its next turn; the tap is then cleared so launch
    // events are not counted.
    loop.runUntilIdle();
    EngineTap::clear();
}

bool AppFixture::rotate(uikit::NSInteger orientation)
{
    bool const rotated = application->simulateRotation(orientation);
    // Advances the loop's clock by one so work the rotation scheduled runs before the caller
    // checks.
    loop.advance(1);
    return rotated;
}

Ref<AppDelegate> AppFixture::delegate() const { return objc::ref_cast<AppDelegate>(application->delegate()); }

}
