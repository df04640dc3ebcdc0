/*
 * Registers the payment plugin, the channel frame and the mobile payment channel with the object
 * registry.
 */
#include "services/payment/register_payment_classes.h"

#include "platform/objc/registry.h"
#include "services/payment/tg_alix_pay.h"
#include "services/payment/tg_platby.h"
#include "services/payment/tg_platby_manager.h"

namespace services {

void registerPaymentClasses()
{
    objc::registerClass<TGPlatby>();
    objc::registerClass<TGAlixPay>();
    objc::registerClass<TGPlatbyManager>();
}

}
