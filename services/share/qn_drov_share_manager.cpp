/*
 * Builds the share panel's own service list from the runtime bundle's feature.plist and makes the
 * services once, on the first getServices call. Each service gets the runtime data path and is
 * prepared. It is kept only when it has a native client or is of type sinaweibo.
 */
#include "services/share/qn_drov_share_manager.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/objc/class_builder.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_js_request.h"
#include "services/share/tg_share.h"

OBJC_DEFINE_CLASS(QNDROVShareManager)

foundation::Value::Dictionary QNDROVShareManager::supportShare() const
{
    auto bundle = foundation::NSBundle::mainBundle();
    auto file = bundle ? bundle->pathForResource("feature", "plist", QNLocalizable::kResourceBundleName) : std::nullopt;
    if (!file)
        return {};
    auto features = foundation::valueFromPlistFile(*file);
    if (!features)
        return {};
    // A missing key or a value that is not a dictionary yields an empty dictionary, so no service
    // is made.
    auto const& extend = (*features)["Share"]["extend"];
    return extend.isDictionary() ? extend.asDictionary() : foundation::Value::Dictionary {};
}

void QNDROVShareManager::loadServices()
{
    // The flag is set before making, so a reentrant call does nothing, and a load that kept no
    // service is not retried.
    if (m_servicesMade)
        return;
    m_servicesMade = true;
    providers().makeAll(supportShare(), [this](std::string const& listedAs, TGShare& service) {
        service.setCommonPath(JTPathUtil::runtimeDataPath().string());
        prepareService(listedAs, service);
        return service.nativeClient() || service.type() == "sinaweibo";
    });
}

std::vector<Ref<TGShare>> const& QNDROVShareManager::getServices()
{
    loadServices();
    return shareServices();
}

void QNDROVShareManager::sendToService(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    if (auto service = boundService(args.string(1)))
        service->send(method);
}
