/*
 * Implements the login plugin. Script actions are registered through TMBScriptActions, and
 * services are made lazily from the feature list's OAuth entry. Each action finds the service
 * named by argument 0, binds it to the calling page and forwards the call. A missing service, or a
 * false answer from preLogin or authorize, becomes a kPluginErrorNotSupported error callback.
 * Closing the page releases the binding.
 */
#include "services/login/tg_oauth_manager.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGOauthManager)

namespace {

// Options are passed on only when the argument exists and is a dictionary. For example, a string
// at index 2 is forwarded as nullopt.
std::optional<foundation::Value::Dictionary> options(runtime::CallArguments const& args, std::size_t index)
{
    if (args.has(index) && args[index].isDictionary())
        return args[index].asDictionary();
    return std::nullopt;
}

}

void TGOauthManager::defineMethods(objc::ClassBuilder<TGOauthManager>& b)
{
    TMBScriptActions::action(b, "getServices:", &TGOauthManager::getServices);
    TMBScriptActions::action(b, "login:", &TGOauthManager::login);
    TMBScriptActions::action(b, "preLogin:", &TGOauthManager::preLogin);
    TMBScriptActions::action(b, "authorize:", &TGOauthManager::authorize);
    TMBScriptActions::action(b, "logout:", &TGOauthManager::logout);
    TMBScriptActions::action(b, "getUserInfo:", &TGOauthManager::getUserInfo);
    TMBScriptActions::action(b, "addPhoneNumber:", &TGOauthManager::addPhoneNumber);
    TMBScriptActions::action(b, "closeAuthView:", &TGOauthManager::closeAuthView);
    TMBScriptActions::action(b, "getCheckBoxState:", &TGOauthManager::getCheckBoxState);
}

// With no app or no feature list this is empty, and loadServices then makes no services.
foundation::Value::Dictionary TGOauthManager::supportOauth() const
{
    auto app = appContext();
    if (!app || !app->featureList())
        return {};
    return app->featureList()->getPuginExtend(kFeatureName);
}

void TGOauthManager::loadServices()
{
    // std::exchange sets the flag and returns its old value, so only the first call builds
    // services and later calls return at once.
    if (std::exchange(m_loaded, true))
        return;
    // Below major version 13, entries naming TGAppleOauth are skipped. An entry whose class value
    // is not a string still goes to make.
    bool const appleOauthRuns = JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(13);
    // Each service gets the current page and app contexts before initalize, because initalize in a
    // subclass may use them, for example to build its save path.
    auto const prepare = [this](std::string const&, TGOauth& service) {
        service.setJSFrameContext(JSFrameContext());
        service.setAppContext(appContext());
        service.initalize();
        return true;
    };
    for (auto const& [id, className] : supportOauth())
        if (appleOauthRuns || !className.isString() || className.asString() != kAppleOauthClass)
            m_oauthServices.make(id, className, prepare);
}

Ref<TGOauth> TGOauthManager::getOauthObjectByType(std::optional<std::string> const& type) const { return m_oauthServices.find(type); }

// Binds the matched service to the calling page's context before returning it.
Ref<TGOauth> TGOauthManager::boundService(std::optional<std::string> const& type) { return m_oauthServices.bound(type, JSFrameContext()); }

void TGOauthManager::getServices(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    loadServices();
    // Builds the services on first use, then answers with their descriptions for this page.
    toSucessCallback(runtime::CallArguments(*method).callbackId(), m_oauthServices.describe(JSFrameContext()));
}

void TGOauthManager::login(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // The callback id is argument 1, after the type.
    auto const callbackId = args.callbackId(1);
    // The engine flag is set before the lookup, so it is set even when no service matches the
    // type.
    if (auto engine = TMBCore::Instance())
        engine->setIsOauth_Pay_Share(true);
    auto service = boundService(args.string(0));
    if (!service) {
        toErrorCallback(callbackId, runtime::kPluginErrorNotSupported);
        return;
    }
    service->login(callbackId, options(args, 2));
}

void TGOauthManager::preLogin(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto const callbackId = args.callbackId(1);
    auto service = boundService(args.string(0));
    // The service's preLogin runs only when a service was found. A false answer gets the same
    // error as a missing service.
    if (!service || !service->preLogin(callbackId))
        toErrorCallback(callbackId, runtime::kPluginErrorNotSupported);
}

void TGOauthManager::authorize(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto const callbackId = args.callbackId(1);
    auto service = boundService(args.string(0));
    if (!service || !service->authorize(callbackId, options(args, 2)))
        toErrorCallback(callbackId, runtime::kPluginErrorNotSupported);
}

void TGOauthManager::logout(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // With no matching service the script gets no callback at all.
    if (auto service = boundService(args.string(0)))
        service->logout(args.callbackId(1));
}

void TGOauthManager::getUserInfo(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto service = boundService(args.string(0));
    if (!service) {
        toErrorCallback(args.callbackId(1), runtime::kPluginErrorNotSupported);
        return;
    }
    service->getUserInfo(args.callbackId(1));
}

void TGOauthManager::addPhoneNumber(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto service = boundService(args.string(0));
    if (!service) {
        toErrorCallback(args.callbackId(1), runtime::kPluginErrorNotSupported);
        return;
    }
    service->addPhoneNumber(args.callbackId(1));
}

void TGOauthManager::closeAuthView(Ref<TGMethod> method)
{
    // The script gets no answer, whether or not a service matches.
    runtime::CallArguments args(*method);
    if (auto service = boundService(args.string(0)))
        service->closeAuthView();
}

Ref<foundation::NSData> TGOauthManager::getCheckBoxState(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The lookup runs without binding to the page. The result is undefined when there is no
    // service or the service has no check box.
    auto service = getOauthObjectByType(args.string(0));
    auto state = service ? service->getCheckBoxState() : std::nullopt;
    return state ? resultWithBool(*state) : resultWithUndefined();
}

// The order matters: letGoOf needs the current context to know which page to drop, and after
// setJSFrameContext(nullptr) it would get null.
void TGOauthManager::onOwnFrameWillClose()
{
    m_oauthServices.letGoOf(JSFrameContext());
    setJSFrameContext(nullptr);
}
