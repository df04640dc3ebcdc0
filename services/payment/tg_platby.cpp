/*
 * Gives the payment channel frame its runtime properties, its script-facing dictionary and
 * do-nothing defaults for every channel operation.
 */
#include "services/payment/tg_platby.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/pluginhost/tg_method.h"

OBJC_DEFINE_CLASS(TGPlatby)

void TGPlatby::defineMethods(objc::ClassBuilder<TGPlatby>& b)
{
    // Exposes type and serviceReady to the object runtime under these names, through the
    // accessors.
    b.property("type", &TGPlatby::type, &TGPlatby::setType);
    b.property("serviceReady", &TGPlatby::serviceReady, &TGPlatby::setServiceReady);
}

// m_serviceReady already starts true, so this matters only after setServiceReady(false).
void TGPlatby::doInit() { m_serviceReady = true; }

// The channel as scripts see it: m_type goes out under "id".
foundation::Value TGPlatby::JSDict() const
{
    return foundation::Value::dictionary({
        { "description", m_description },
        { "id", m_type },
        { "serviceReady", m_serviceReady },
    });
}

void TGPlatby::request(Ref<TGMethod>) { }
void TGPlatby::requestOrder(Ref<TGMethod>) { }
void TGPlatby::addRequestListener(Ref<TGMethod>) { }
void TGPlatby::removeRequestListener(Ref<TGMethod>) { }
void TGPlatby::restoreComplateRequest(Ref<TGMethod>) { }
void TGPlatby::finishTransactionRequest(Ref<TGMethod>) { }
void TGPlatby::installService() { }
std::optional<std::string> TGPlatby::appStoreReceipt() { return std::nullopt; }
