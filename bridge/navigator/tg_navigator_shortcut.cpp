// The navigator's home-screen shortcut: the runtime's shortcut page opened with the options.

#include "bridge/navigator/navigator_state.h"
#include "bridge/navigator/shortcut_page.h"
#include "bridge/navigator/tg_navigator.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/system_log.h"
#include "platform/network/http_get.h"
#include "platform/foundation/ns_url.h"
#include "platform/uikit/ui_application.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/foreign_callback.h"
#include "runtime/plugin/tmb_plugin_result.h"

#include <filesystem>

namespace {

using foundation::Value;

// Starts from the page's dictionary, or from an empty one if the page passed anything else. With
// app info, the app id is always set and overrides any id the page gave. A drovel app also gets
// the stream flag, a default name and an icon path (icon.png under the work root), plus "testver"
// when the state holds a test version. The page's own name and icon win over those defaults.
Value::Dictionary shortcutOptions(Value const& given, TMBCoreApp const* app, TGNavigatorAppState const* state)
{
    Value::Dictionary options = given.isDictionary() ? given.asDictionary() : Value::Dictionary();
    if (!app || !app->appInfo())
        return options;
    options.set(std::string(g_tmb_string_appid), app->appInfo()->appID());
    if (!app->isDrovel())
        return options;
    options.set(std::string(g_tmb_string_stream), true);
    if (!options.contains(g_tmb_string_name))
        options.set(std::string(g_tmb_string_name), app->appInfo()->name());
    if (!options.contains(g_tmb_string_icon))
        options.set(std::string(g_tmb_string_icon), (std::filesystem::path(app->workRootPath()) / "icon.png").string());
    if (state && state->testVersion)
        options.set("testver", *state->testVersion);
    return options;
}

void log(std::string const& text)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::info, "navigator", text);
}

// The stand-in has no browser to show the opened page, so it loads the page as one would.
void loadInBrowser(TGNavigator& navigator, std::string address)
{
    // The GET runs on a concurrent background runner, and its outcome comes back to the navigator
    // only to be logged. Nothing is sent to the page.
    runtime::runInBackground(&navigator, runtime::BackgroundRunner::Concurrent,
        [address = std::move(address)] {
            auto page = network::httpGet(address);
            // On success the outcome is the HTTP status, for example "answered 200". On failure it
            // is the error's message.
            return page ? "answered " + std::to_string(page->status) : "failed: " + page.error().message;
        },
        [](TGNavigator&, std::string const& outcome) { log("shortcut page " + outcome); });
}

}

// Opens the runtime's shortcut page through the platform's URL opening. Nothing happens without an
// engine state. A drovel app also returns early when the engine state forbids creating shortcuts,
// and no callback is answered in that case. The address is built first, from the options and the
// shortcut server's port.
void TGNavigator::createShortcut(Ref<TGMethod> method)
{
    auto app = appContext();
    auto state = appState();
    auto engineState = TGNavigatorEngineState::current();
    if (!engineState)
        return;
    runtime::CallArguments const args(*method);
    auto const options = shortcutOptions(args[0], app.get(), state.get());
    std::string const address = shortcutPageAddress(options, engineState->shortcutServerPort);
    if (!engineState->canCreateShortCut && app && app->isDrovel())
        return;

    // The answer always reports result "unknown" and sure false, and it is sent with an error
    // status even when the page opened. Code -1 is added only when the platform cannot open the
    // URL.
    Value::Dictionary answer { { "result", "unknown" }, { "sure", false } };
    auto application = uikit::UIApplication::sharedApplication();
    auto url = foundation::NSURL::URLWithString(address);
    if (application->canOpenURL(url)) {
        // The shortcut HTTP server is started and isCreateShortCut set only when the URL can be
        // opened.
        engineState->startHttpServerForShortcut();
        engineState->isCreateShortCut = true;
        application->openURLOptionsCompletion(url, foundation::NSDictionary::dictionary(),
            runtime::onMainThread(this, [address](TGNavigator& self, bool opened) {
                if (opened)
                    loadInBrowser(self, address);
            }));
    } else {
        answer.set("code", -1);
    }
    // The platform never confirms that the shortcut was added.
    if (auto const callbackId = args.string(1))
        toCallback(*callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, Value(std::move(answer))));
}
