#include "host/device_payment_setup.h"

#include "platform/alixpay/alix_pay_sdk.h"

namespace host {

void setUpDevicePayment(runtime::AppDeviceEntry const& entry)
{
    if (!entry.payment)
        return;
    auto const& payment = *entry.payment;
    using Via = runtime::DevicePayment::Via;
    alixpay::AlixPayBehaviour behaviour;
    behaviour.result = payment.result.asDictionary();
    behaviour.via = payment.via == Via::callback ? alixpay::AlixPayVia::callback
        : payment.via == Via::url                ? alixpay::AlixPayVia::url
        : payment.via == Via::both               ? alixpay::AlixPayVia::both
                                                 : alixpay::AlixPayVia::never;
    behaviour.after = payment.after;
    behaviour.signWith = payment.signWith;
    alixpay::AlixPaySDK::defaultService().setBehaviour(std::move(behaviour));
}

}
