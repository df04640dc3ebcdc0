/*
 * Exposes the payment actions to page scripts and passes each one on to a TGPlatby channel held in
 * m_payServices. loadServices builds the channels only once, from the "Payment" feature's extend
 * dictionary. Before doInit it gives each channel this plugin's frame context, app context, name
 * and error URL, and afterwards it stores the channel's description as its content. Most actions
 * find their channel from the script's first argument. request, requestOrder and the two listener
 * actions look it up bound to the calling frame; the others use a plain lookup by type. When the
 * owning frame closes, that frame's bindings are released first and then the frame context is
 * cleared.
 */
#include "services/payment/tg_platby_manager.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGPlatbyManager)

void TGPlatbyManager::defineMethods(objc::ClassBuilder<TGPlatbyManager>& b)
{
    TMBScriptActions::action(b, "getChannels:", &TGPlatbyManager::getChannels);
    TMBScriptActions::action(b, "request:", &TGPlatbyManager::request);
    TMBScriptActions::action(b, "requestOrder:", &TGPlatbyManager::requestOrder);
    TMBScriptActions::action(b, "addRequestListener:", &TGPlatbyManager::addRequestListener);
    TMBScriptActions::action(b, "removeRequestListener:", &TGPlatbyManager::removeRequestListener);
    TMBScriptActions::action(b, "restoreComplateRequest:", &TGPlatbyManager::restoreComplateRequest);
    TMBScriptActions::action(b, "finishTransactionRequest:", &TGPlatbyManager::finishTransactionRequest);
    TMBScriptActions::action(b, "installService:", &TGPlatbyManager::installService);
    // appStoreReceipt is the only action here that returns its answer directly as data; every
    // other action answers through the channel or a callback.
    TMBScriptActions::action(b, "appStoreReceipt:", &TGPlatbyManager::appStoreReceipt);
}

// Returns an empty dictionary when there is no app context or feature list, and loadServices then
// passes that empty dictionary to makeAll.
foundation::Value::Dictionary TGPlatbyManager::supportShare() const
{
    auto app = appContext();
    if (!app || !app->featureList())
        return {};
    return app->featureList()->getPuginExtend(kFeatureName);
}

void TGPlatbyManager::loadServices()
{
    // std::exchange returns the old flag and sets it to true in one step. Only the first call
    // builds the channels, and because the flag is set before makeAll runs, a call that re-enters
    // during the build also returns at once.
    if (std::exchange(m_loaded, true))
        return;
    // The setup order matters: the frame, app, name and error URL are set before doInit, and the
    // content is read from description only after doInit has run.
    m_payServices.makeAll(supportShare(), [this](std::string const&, TGPlatby& channel) {
        channel.setJSFrameContext(JSFrameContext());
        channel.setAppContext(appContext());
        channel.setName(name());
        channel.setErrorURL(errorURL());
        channel.doInit();
        channel.setContent(channel.description());
        return true;
    });
}

// A lookup by type alone, not tied to any frame; restore, finish, install and receipt use it.
Ref<TGPlatby> TGPlatbyManager::getShareObjectByType(std::optional<std::string> const& type) const { return m_payServices.find(type); }

// The lookup goes through the calling frame's JSFrameContext, so onOwnFrameWillClose can later
// release what this frame bound.
Ref<TGPlatby> TGPlatbyManager::boundChannel(std::optional<std::string> const& id) { return m_payServices.bound(id, JSFrameContext()); }

void TGPlatbyManager::getChannels(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    loadServices();
    // Loads the channels first, so payServices() stops being null after this call, then answers
    // with the channel descriptions for this frame.
    toSucessCallback(runtime::CallArguments(*method).callbackId(), m_payServices.describe(JSFrameContext()));
}

void TGPlatbyManager::request(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // The engine flag is set before the channel lookup, so an unsupported id still sets it.
    if (auto engine = TMBCore::Instance())
        engine->setIsOauth_Pay_Share(true);
    auto channel = boundChannel(args.string(0));
    if (!channel) {
        // request takes the order at index 1, so its callback is at index 2; requestOrder and
        // addRequestListener read their callback at index 1.
        toErrorCallback(args.callbackId(2), runtime::kPluginErrorNotSupported);
        return;
    }
    channel->request(method);
}

void TGPlatbyManager::requestOrder(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto channel = boundChannel(args.string(0));
    if (!channel) {
        toErrorCallback(args.callbackId(1), runtime::kPluginErrorNotSupported);
        return;
    }
    channel->requestOrder(method);
}

void TGPlatbyManager::addRequestListener(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto channel = boundChannel(args.string(0));
    if (!channel) {
        toErrorCallback(args.callbackId(1), runtime::kPluginErrorNotSupported);
        return;
    }
    channel->addRequestListener(method);
}

void TGPlatbyManager::removeRequestListener(Ref<TGMethod> method)
{
    // Has no main-thread check and no error callback: an id that matches no channel is ignored
    // without an answer.
    if (auto channel = boundChannel(runtime::CallArguments(*method).string(0)))
        channel->removeRequestListener(method);
}

void TGPlatbyManager::restoreComplateRequest(Ref<TGMethod> method)
{
    // Uses the unbound lookup; an unknown type does nothing and sends no answer.
    if (auto channel = getShareObjectByType(runtime::CallArguments(*method).string(0)))
        channel->restoreComplateRequest(method);
}

void TGPlatbyManager::finishTransactionRequest(Ref<TGMethod> method)
{
    if (auto channel = getShareObjectByType(runtime::CallArguments(*method).string(0)))
        channel->finishTransactionRequest(method);
}

void TGPlatbyManager::installService(Ref<TGMethod> method)
{
    if (auto channel = getShareObjectByType(runtime::CallArguments(*method).string(0)))
        channel->installService();
}

Ref<foundation::NSData> TGPlatbyManager::appStoreReceipt(Ref<TGMethod> method)
{
    auto channel = getShareObjectByType(runtime::CallArguments(*method).string(0));
    // A missing channel and a channel without a receipt both fall through to the undefined result.
    auto receipt = channel ? channel->appStoreReceipt() : std::nullopt;
    return receipt ? rawBytesResult(*receipt) : resultWithUndefined();
}

void TGPlatbyManager::onOwnFrameWillClose()
{
    // Releases the bindings made with this frame's context before that context is cleared; in the
    // other order the release would be given a null context.
    m_payServices.letGoOf(JSFrameContext());
    setJSFrameContext(nullptr);
}
