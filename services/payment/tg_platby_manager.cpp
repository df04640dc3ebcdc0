#include "services/payment/tg_platby_manager.h"

#include "platform/foundation/ascii_text.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/service_classes.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/payment/tg_platby.h"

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
    TMBScriptActions::action(b, "appStoreReceipt:", &TGPlatbyManager::appStoreReceipt);
}

TGPlatbyManager::~TGPlatbyManager()
{
    if (m_payServices)
        m_payServices->clear();
}

foundation::Value::Dictionary TGPlatbyManager::supportShare() const
{
    auto app = appContext();
    if (!app || !app->featureList())
        return {};
    return app->featureList()->getPuginExtend(kFeatureName);
}

void TGPlatbyManager::loadServices()
{
    if (m_payServices)
        return;
    m_payServices.emplace();
    m_payServices->reserve(3);
    for (auto const& [id, className] : supportShare()) {
        if (!className.isString())
            continue;
        auto channel = runtime::makeServiceOf<TGPlatby>(className.asString());
        if (!channel)
            continue;
        channel->setJSFrameContext(JSFrameContext());
        channel->setAppContext(appContext());
        channel->setName(name());
        channel->setErrorURL(errorURL());
        channel->doInit();
        channel->setContent(channel->description());
        m_payServices->push_back(std::move(channel));
    }
}

Ref<TGPlatby> TGPlatbyManager::getShareObjectByType(std::optional<std::string> const& type) const
{
    if (!type || !m_payServices)
        return nullptr;
    auto const wanted = foundation::asciiLowercased(*type);
    for (auto const& channel : *m_payServices)
        if (foundation::asciiLowercased(channel->type()) == wanted)
            return channel;
    return nullptr;
}

Ref<TGPlatby> TGPlatbyManager::boundChannel(std::optional<std::string> const& id)
{
    auto channel = getShareObjectByType(id);
    if (channel)
        channel->setJSFrameContext(JSFrameContext());
    return channel;
}

void TGPlatbyManager::getChannels(Ref<TGMethod> method)
{
    loadServices();
    foundation::Value::Array described;
    for (auto const& channel : *m_payServices) {
        channel->setJSFrameContext(JSFrameContext());
        described.push_back(channel->JSDict());
    }
    toSucessCallback(runtime::CallArguments(*method).callbackId(), described);
}

void TGPlatbyManager::request(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    if (auto engine = TMBCore::Instance())
        engine->setIsOauth_Pay_Share(true);
    auto channel = boundChannel(args.string(0));
    if (!channel) {
        toErrorCallback(args.callbackId(2), runtime::kPluginErrorNotSupported);
        return;
    }
    channel->request(method);
}

void TGPlatbyManager::requestOrder(Ref<TGMethod> method)
{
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
    if (auto channel = boundChannel(runtime::CallArguments(*method).string(0)))
        channel->removeRequestListener(method);
}

void TGPlatbyManager::restoreComplateRequest(Ref<TGMethod> method)
{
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
    auto receipt = channel ? channel->appStoreReceipt() : std::nullopt;
    return receipt ? rawBytesResult(*receipt) : resultWithUndefined();
}

void TGPlatbyManager::onOwnFrameWillClose()
{
    if (m_payServices)
        for (auto const& channel : *m_payServices)
            if (channel->JSFrameContext() == JSFrameContext())
                channel->setJSFrameContext(nullptr);
    setJSFrameContext(nullptr);
}
