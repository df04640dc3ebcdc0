#pragma once

// The share plugin's variant that the share panel makes for itself: its services come from the
// runtime's resource bundle ("feature.plist" in "TamberloApi.bundle": "Share" → "extend", a
// dictionary whose values are service class names) instead of the app's feature list. Only
// services that use their provider's own application, and the "sinaweibo" service, are kept.
//
// Threading: main thread.

#include "services/share/tg_share_manager.h"

class QNDROVShareManager : public TGShareManager {
    OBJC_CLASS(QNDROVShareManager, TGShareManager)
public:
    static void defineMethods(objc::ClassBuilder<QNDROVShareManager>&) { }

    QNDROVShareManager() = default;

    // Empty when the file is missing or holds no such dictionary.
    foundation::Value::Dictionary supportShare() const override;
    void loadServices() override;
    // Loads the services when needed.
    std::vector<Ref<TGShare>> const& getServices();
    // [callback id, type, message]: the service of that type, bound to the manager's page,
    // gets send:; without a type or service nothing happens.
    void sendToService(Ref<TGMethod> method);

private:
    bool m_servicesMade { false };
};
