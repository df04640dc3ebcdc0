#include "platform/alixpay/alix_pay_sdk.h"

#include "platform/alixpay/alix_pay_signing.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/percent_coding.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/uikit/ui_application.h"

#include <utility>

namespace alixpay {

namespace {

dispatch::SerialQueue& packageQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

}

AlixPaySDK& AlixPaySDK::defaultService()
{
    static AlixPaySDK service;
    static bool const registered = [] {
        foundation::addStandInReset(&AlixPaySDK::reset);
        return true;
    }();
    (void)registered;
    return service;
}

void AlixPaySDK::reset()
{
    auto& service = defaultService();
    std::lock_guard lock(service.m_mutex);
    service.m_placed.clear();
    service.m_behaviour = {};
}

void AlixPaySDK::payOrder(std::string order, std::string scheme, AlixPayCallback callback)
{
    AlixPayBehaviour behaviour;
    std::size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        index = m_placed.size();
        m_placed.push_back({ { std::move(order), std::move(scheme) }, std::move(callback) });
        behaviour = m_behaviour;
    }
    if (behaviour.via == AlixPayVia::never)
        return;
    dispatch::MainLoop::main().postDelayed(behaviour.after, [this, index, behaviour] {
        finishOrder(index, behaviour.result, behaviour.via);
    });
}

foundation::Value::Dictionary AlixPaySDK::signedResult(foundation::Value::Dictionary result) const
{
    std::string signWith;
    {
        std::lock_guard lock(m_mutex);
        signWith = m_behaviour.signWith;
    }
    auto const& text = result["result"];
    if (!signWith.empty() && text.isString())
        if (auto signedText = signedResultText(text.asString(), signWith))
            result.set("result", *signedText);
    return result;
}

void AlixPaySDK::finishOrder(std::size_t index, foundation::Value::Dictionary result, AlixPayVia via)
{
    Placed placed;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_placed.size())
            return;
        placed = m_placed[index];
    }
    auto const signedDictionary = signedResult(std::move(result));
    if ((via == AlixPayVia::callback || via == AlixPayVia::both) && placed.callback)
        packageQueue().async([callback = placed.callback, signedDictionary] { callback(signedDictionary); });
    if (via == AlixPayVia::url || via == AlixPayVia::both) {
        auto url = foundation::NSURL::URLWithString(returnURL(placed.order.scheme, signedDictionary));
        // The provider's app returns after its callback has gone out.
        dispatch::MainLoop::main().postDelayed(0, [url] {
            if (url)
                uikit::UIApplication::sharedApplication()->simulateOpenURL(url);
        });
    }
}

std::string AlixPaySDK::returnURL(std::string const& scheme, foundation::Value::Dictionary const& result)
{
    return scheme + "://safepay/?" + foundation::percentEncoded(foundation::writeJson(foundation::Value(result)), "");
}

void AlixPaySDK::processOrderWithPaymentResult(std::string const& url, AlixPayCallback standby)
{
    auto parsed = foundation::NSURL::URLWithString(url);
    if (!parsed || !standby)
        return;
    auto decoded = foundation::percentDecoded(parsed->query());
    if (!decoded)
        return;
    auto result = foundation::parseJson(*decoded);
    if (!result || !result->isDictionary())
        return;
    standby(result->asDictionary());
}

std::vector<AlixPaySDK::Order> AlixPaySDK::orders() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Order> orders;
    for (auto const& placed : m_placed)
        orders.push_back(placed.order);
    return orders;
}

void AlixPaySDK::setBehaviour(AlixPayBehaviour behaviour)
{
    std::lock_guard lock(m_mutex);
    m_behaviour = std::move(behaviour);
}

AlixPayBehaviour AlixPaySDK::behaviour() const
{
    std::lock_guard lock(m_mutex);
    return m_behaviour;
}

}
