/*
 * Copies the device entry's payment section into the payment package's default service. The
 * package as a whole gets one behaviour, and each listed order gets its own, all built by the same
 * converter. Without a payment section nothing is set, and the package keeps the behaviour it
 * already has.
 */
#include "host/device_payment_setup.h"

#include "platform/alixpay/alix_pay_sdk.h"

namespace host {

namespace {

alixpay::AlixPayBehaviour behaviourOf(runtime::DevicePayment const& payment)
{
    using Via = runtime::DevicePayment::Via;
    alixpay::AlixPayBehaviour behaviour;
    behaviour.result = payment.result.asDictionary();
    // Any Via other than callback, url or both becomes never.
    behaviour.via = payment.via == Via::callback ? alixpay::AlixPayVia::callback
        : payment.via == Via::url                ? alixpay::AlixPayVia::url
        : payment.via == Via::both               ? alixpay::AlixPayVia::both
                                                 : alixpay::AlixPayVia::never;
    behaviour.after = payment.after;
    behaviour.signWith = payment.signWith;
    for (auto const& reopen : payment.reopen)
        behaviour.reopen.push_back({ reopen.after, reopen.of, reopen.set });
    return behaviour;
}

}

void setUpDevicePayment(runtime::AppDeviceEntry const& entry)
{
    if (!entry.payment)
        return;
    auto& package = alixpay::AlixPaySDK::defaultService();
    package.setBehaviour(behaviourOf(*entry.payment));
    std::vector<alixpay::AlixPayBehaviour> orders;
    for (auto const& order : entry.payment->orders)
        orders.push_back(behaviourOf(order));
    package.setOrderBehaviours(std::move(orders));
}

}
