/*
 * Tests the app layer: manifest parsing and refusal, feature lists built from a manifest, the
 * per-app folders, the manager that loads app folders, and the plugin hooks sent on start and
 * upgrade. `ManifestRefusal` feeds each bad manifest to `parse` and expects the manifest domain's
 * invalid code. The `Apps` tests use `RuntimeFixture::startApp`, which takes script text and app
 * options. Scripts create plugins through `vexa.bridge.exec`, and `RTRecordingPlugin`'s hook log
 * records each hook call as plugin, frame id, hook and argument.
 */
#include "platform/foundation/file_manager.h"
#include "runtime/app/app_manifest.h"
#include "runtime/paths/runtime_paths.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

struct BadManifest {
    char const* label;
    char const* json;
};

class ManifestRefusal : public ::testing::TestWithParam<BadManifest> { };

TEST_P(ManifestRefusal, IsAnInvalidManifestError)
{
    auto manifest = runtime::AppManifest::parse(GetParam().json);
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().domain, runtime::kManifestErrorDomain);
    EXPECT_EQ(manifest.error().code, runtime::kManifestInvalid);
}

// The printer lambda below names each instantiated test after its case label. "pages/../../x.js"
// starts inward, but normalises to a path above www and is refused like "../secret.js".
INSTANTIATE_TEST_SUITE_P(Cases, ManifestRefusal, ::testing::Values(
    BadManifest { "not_json", "{" },
    BadManifest { "not_an_object", "[]" },
    BadManifest { "no_id", R"({"launch": "index.js"})" },
    BadManifest { "empty_id", R"({"id": "", "launch": "index.js"})" },
    BadManifest { "no_launch", R"({"id": "a"})" },
    BadManifest { "launch_leaves_www", R"({"id": "a", "launch": "../secret.js"})" },
    BadManifest { "launch_leaves_www_later", R"({"id": "a", "launch": "pages/../../x.js"})" },
    BadManifest { "absolute_launch", R"({"id": "a", "launch": "/etc/passwd"})" },
    BadManifest { "info_not_an_object", R"({"id": "a", "launch": "index.js", "info": ["CFBundleDisplayName"]})" }),
    [](auto const& info) { return std::string(info.param.label); });

TEST(Manifest, ReadsPluginsFeaturesAndANormalisedLaunchPath)
{
    // "./pages/../main.js" normalises to "main.js". The non-string plugin value 3 and the
    // non-string extend value 1 are dropped rather than refusing the manifest.
    auto manifest = runtime::AppManifest::parse(R"({
        "id": "demo", "launch": "./pages/../main.js",
        "plugins": {"audio": "TGAudio", "odd": 3},
        "features": {"Share": {"extends": {"weixin": "TGWeixinShare", "n": 1}, "argument": "weixin"}}
    })");
    ASSERT_TRUE(manifest);

    // The manifest's id is exposed as `name`.
    EXPECT_EQ(manifest->name, "demo");
    EXPECT_EQ(manifest->launch, "main.js");
    EXPECT_EQ(manifest->plugins, (std::map<std::string, std::string, std::less<>> { { "audio", "TGAudio" } }));

    auto features = TMBFeatureList::create(manifest->features);
    auto share = features->getPuginInfo("Share");
    ASSERT_TRUE(share);
    EXPECT_EQ(Value(share->extends()), Value::dictionary({ { "weixin", "TGWeixinShare" } }));
    EXPECT_EQ(share->argument(), Value("weixin"));
    EXPECT_EQ(Value(features->getPuginExtend("Share")), Value(share->extends()));
    // An unknown feature answers no info and an empty extends map, not an error.
    EXPECT_FALSE(features->getPuginInfo("Missing"));
    EXPECT_TRUE(features->getPuginExtend("Missing").empty());
}

using Apps = RuntimeFixture;

TEST_F(Apps, FoldersLieUnderTheSandboxAndExist)
{
    startApp("", { .id = "demo.app" });
    auto info = app->app()->appInfo();
    // data, log and doc live under Library/Runtime/apps/<id> in the sandbox home. www lives in the
    // app's own folder, tmp under the sandbox tmp folder, and downloads in one runtime-wide
    // folder.
    auto const storage = app->sandbox().home() / "Library" / "Runtime" / "apps" / "demo.app";

    EXPECT_EQ(info->appID(), "demo.app");
    EXPECT_EQ(info->wwwPath(), (app->appFolder() / "www").string());
    EXPECT_EQ(info->dataPath(), (storage / "data").string());
    EXPECT_EQ(info->logPath(), (storage / "log").string());
    EXPECT_EQ(info->documentPath(), (storage / "doc").string());
    EXPECT_EQ(info->downloadPath(), runtime::runtimeDownloadPath().string());
    EXPECT_EQ(info->tmpPath(), (app->sandbox().tmp() / "Runtime" / "demo.app").string());
    // All five folders must already exist after the start, not only be named.
    for (auto const& path : { info->dataPath(), info->logPath(), info->documentPath(), info->downloadPath(), info->tmpPath() })
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    EXPECT_EQ(runtime::runtimeDocumentPath(), app->sandbox().documents());
}

TEST_F(Apps, ManagerLoadsAppFoldersInNameOrderAndSkipsBrokenOnes)
{
    startApp("", { .id = "b.second" });
    auto const apps = app->appFolder().parent_path();
    auto manager = objc::make<TMBAppManager>();
    auto& files = foundation::NSFileManager::defaultManager();
    // Beside the started app "b.second", "a.first" is valid and "c.broken" has a manifest with no
    // id.
    ASSERT_TRUE(files.createDirectoryAtPath(apps / "a.first" / "www", true));
    ASSERT_TRUE(files.writeFileAtomically(apps / "a.first" / "manifest.json", R"({"id": "a.first", "launch": "i.js"})"));
    ASSERT_TRUE(files.createDirectoryAtPath(apps / "c.broken", true));
    ASSERT_TRUE(files.writeFileAtomically(apps / "c.broken" / "manifest.json", "{}"));

    // The broken folder is skipped, so 2 apps load out of 3 folders. Loading in name order makes
    // "a.first" the first app.
    EXPECT_EQ(manager->loadAppsInFolder(apps), 2u);
    EXPECT_EQ(manager->getFirstApp()->appInfo()->appID(), "a.first");
    EXPECT_TRUE(manager->appWithID("b.second"));
    // Adding a folder whose app is already loaded is refused. Loading by itself makes no app
    // active.
    EXPECT_FALSE(manager->addAppWithFolder(apps / "a.first"));
    EXPECT_FALSE(manager->activeApp());
}

TEST_F(Apps, PluginsMadeAfterTheStartHearOnAppStartedOnce)
{
    // The script calls plugin "rec" twice in one frame. onAppStarted must reach it exactly once
    // even though it was made after the start, not once per call.
    startApp("vexa.bridge.exec('rec', 'remember', []); vexa.bridge.exec('rec', 'remember', []);");

    std::vector<RTRecordingPlugin::HookCall> started;
    for (auto const& call : RTRecordingPlugin::hookLog()) {
        if (call.hook == "onAppStarted:")
            started.push_back(call);
    }
    EXPECT_EQ(started, (std::vector<RTRecordingPlugin::HookCall> { { "rec", app->mainFrame()->frameID(), "onAppStarted:", "" } }));
}

TEST_F(Apps, UpgradeWithoutClosingReachesEveryLivePluginInHookOrder)
{
    startApp("vexa.bridge.exec('rec', 'remember', []); vexa.bridge.exec('rec2', 'remember', []);");
    app->openFrame("vexa.bridge.exec('rec', 'remember', []);", "second");
    // The log is cleared so that only hooks from the upgrade are compared.
    RTRecordingPlugin::hookLog().clear();

    app->app()->upgradeWithoutClosing();

    std::string const mainID = app->mainFrame()->frameID();
    // Expected order: the main frame's plugins in creation order, then the second frame's.
    EXPECT_EQ(RTRecordingPlugin::hookLog(), (std::vector<RTRecordingPlugin::HookCall> {
        { "rec", mainID, "onAppUpgradesNoClose", "" },
        { "rec2", mainID, "onAppUpgradesNoClose", "" },
        { "rec", "second", "onAppUpgradesNoClose", "" },
    }));
}

}
