/*
 * Plays the payment package's part. payOrder records each order under the mutex with its callback
 * and with its behaviour's result, signed, then schedules its reopen URLs and its ending on the
 * main loop. Endings and reopens find the order by its index in the recorded list and copy what
 * they need under the lock, so callbacks and URL opening run with the mutex released. Callbacks go
 * to one private serial queue, and return URLs are opened on the application one main-loop turn
 * later.
 */
#include "platform/alixpay/alix_pay_sdk.h"

#include "platform/alixpay/alix_pay_order.h"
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

// One serial queue serves every callback, so callbacks run one at a time in the order they were
// posted.
dispatch::SerialQueue& packageQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

}

AlixPaySDK& AlixPaySDK::defaultService()
{
    static AlixPaySDK service;
    // The static initialised through a lambda adds the reset hook only on the first call.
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
    // Endings and reopens still scheduled check their index against this list, so while it is
    // shorter than their index they do nothing.
    service.m_placed.clear();
    service.m_behaviour = {};
    service.m_orderBehaviours.clear();
}

AlixPayBehaviour AlixPaySDK::behaviourOfOrder(std::size_t index) const
{
    // Index 0 is the first order. With two order behaviours, orders 0 and 1 use them and order 2
    // onward uses the general behaviour.
    return index < m_orderBehaviours.size() ? m_orderBehaviours[index] : m_behaviour;
}

void AlixPaySDK::payOrder(std::string order, std::string scheme, AlixPayCallback callback)
{
    AlixPayBehaviour behaviour;
    std::size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        // The index is the list's size before the push, read under the same lock, so concurrent
        // calls get distinct indices.
        index = m_placed.size();
        behaviour = behaviourOfOrder(index);
        // The signed result is stored so that reopens can replay it later.
        auto signedDictionary = signedResult(behaviour.result, order, behaviour.signWith);
        m_placed.push_back({ { std::move(order), std::move(scheme) }, std::move(callback), std::move(signedDictionary) });
    }
    for (auto const& reopen : behaviour.reopen)
        dispatch::MainLoop::main().postDelayed(reopen.after, [this, index, reopen] { this->reopen(index, reopen); });
    // A never behaviour schedules no ending, but its reopens were already scheduled and still go
    // out.
    if (behaviour.via == AlixPayVia::never)
        return;
    dispatch::MainLoop::main().postDelayed(behaviour.after, [this, index, behaviour] {
        // The unsigned result is passed here. finishOrder signs it with the key name of whatever
        // behaviour applies to this index when it runs.
        finishOrder(index, behaviour.result, behaviour.via);
    });
}

foundation::Value::Dictionary AlixPaySDK::signedResult(foundation::Value::Dictionary result, std::string const& order, std::string const& signWith)
{
    auto const& text = result["result"];
    // Without a key name, or without a text under "result", the dictionary passes unchanged.
    if (signWith.empty() || !text.isString())
        return result;
    std::string response = text.asString();
    auto parsed = foundation::parseJson(response);
    // Only a JSON object gets the order's terms and the status added. Any other text is signed as
    // it stands.
    if (parsed && parsed->isDictionary()) {
        auto named = parsed->asDictionary();
        if (auto terms = alixPayOrderTerms(order)) {
            named.set(kSignedTradeNumber, terms->tradeNumber);
            named.set(kSignedAmount, terms->amount);
        }
        if (result["resultStatus"].isString())
            named.set(kSignedResultStatus, result["resultStatus"]);
        response = foundation::writeJson(foundation::Value(std::move(named)));
    }
    // A key name that is not known leaves the result text unsigned rather than failing the order.
    if (auto signedText = signedResultText(response, signWith))
        result.set("result", *signedText);
    return result;
}

void AlixPaySDK::finishOrder(std::size_t index, foundation::Value::Dictionary result, AlixPayVia via)
{
    Placed placed;
    std::string signWith;
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_placed.size())
            return;
        // The placed order is copied so that the callback and the URL run outside the lock.
        placed = m_placed[index];
        signWith = behaviourOfOrder(index).signWith;
    }
    auto const signedDictionary = signedResult(std::move(result), placed.order.order, signWith);
    // The callback is queued before the URL is scheduled. With both, the URL opens a main-loop
    // turn after this call.
    if ((via == AlixPayVia::callback || via == AlixPayVia::both) && placed.callback)
        packageQueue().async([callback = placed.callback, signedDictionary] { callback(signedDictionary); });
    if (via == AlixPayVia::url || via == AlixPayVia::both)
        open(placed.order.scheme, signedDictionary);
}

void AlixPaySDK::reopen(std::size_t index, AlixPayReopen const& reopen)
{
    std::string scheme;
    foundation::Value::Dictionary result;
    {
        std::lock_guard lock(m_mutex);
        // of counts from 1. With of = 2, order index 1's signed result is replayed through this
        // order's scheme; with 0, this order's own result is replayed.
        auto const source = reopen.of == 0 ? index : reopen.of - 1;
        if (index >= m_placed.size() || source >= m_placed.size())
            return;
        scheme = m_placed[index].order.scheme;
        result = m_placed[source].signedResult;
    }
    // The fields of set are overwritten after signing, so they can disagree with what the signed
    // text says.
    for (auto const& [key, value] : reopen.set)
        result.set(key, value);
    open(scheme, result);
}

void AlixPaySDK::open(std::string const& scheme, foundation::Value::Dictionary const& result)
{
    // A text that does not parse gives a null URL, which the posted task skips.
    auto url = foundation::NSURL::URLWithString(returnURL(scheme, result));
    // The provider's app returns after its callback has gone out.
    dispatch::MainLoop::main().postDelayed(0, [url] {
        if (url)
            uikit::UIApplication::sharedApplication()->simulateOpenURL(url);
    });
}

std::string AlixPaySDK::returnURL(std::string const& scheme, foundation::Value::Dictionary const& result)
{
    // The whole result is written as JSON, percent-encoded and placed as the entire query, which
    // is the form processOrderWithPaymentResult decodes and parses back.
    return scheme + "://safepay/?" + foundation::percentEncoded(foundation::writeJson(foundation::Value(result)), "");
}

void AlixPaySDK::processOrderWithPaymentResult(std::string const& url, AlixPayCallback standby)
{
    auto parsed = foundation::NSURL::URLWithString(url);
    if (!parsed || !standby)
        return;
    // The query is decoded in one piece, so it must hold the whole JSON rather than key=value
    // pairs.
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
    // Returns copies of the orders in placement order, without their callbacks or signed results.
    for (auto const& placed : m_placed)
        orders.push_back(placed.order);
    return orders;
}

void AlixPaySDK::setBehaviour(AlixPayBehaviour behaviour)
{
    std::lock_guard lock(m_mutex);
    m_behaviour = std::move(behaviour);
}

void AlixPaySDK::setOrderBehaviours(std::vector<AlixPayBehaviour> behaviours)
{
    std::lock_guard lock(m_mutex);
    m_orderBehaviours = std::move(behaviours);
}

AlixPayBehaviour AlixPaySDK::behaviour() const
{
    std::lock_guard lock(m_mutex);
    return m_behaviour;
}

}
