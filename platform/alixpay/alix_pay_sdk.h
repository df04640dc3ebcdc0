#pragma once

// The payment provider's client package, as this system uses it: one shared service that
// starts a payment for an order (`payOrder:fromScheme:callback:`) and reads the result a
// return URL carries (`processOrderWithPaymentResult:standbyCallback:`). A result is a
// dictionary with "resultStatus" (a text; "9000" is paid), "memo" and "result" (the provider's
// signed text, alix_pay_signing.h).
//
// The provider signs what the result is about: when the behaviour's "result" text is a JSON
// object, the stand-in adds the order's trade number and amount (alix_pay_order.h) and the
// result's status to it before signing, as the provider's response names them.
//
// The stand-in records each order and ends it as its behaviour says, `after` seconds later on
// the main loop's clock: through the order's callback (on a queue of the package's own, never
// the main thread), through the return URL "<scheme>://safepay/?<the result as percent-encoded
// JSON>" opened on the application, both (callback first), or never. A behaviour may also have
// another app reopen return URLs after the order: an earlier order's signed
// result, or this one's, with fields outside the signed text changed. The test face ends an
// order itself with finishOrder.
//
// Threading: payOrder and the test face on the main thread; callbacks as above.

#include "platform/foundation/value.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace alixpay {

using AlixPayCallback = std::function<void(foundation::Value::Dictionary)>;

enum class AlixPayVia { callback, url, both, never };

// A return URL another app opens `after` seconds after the order: the signed result of order
// `of` (counted from 1; 0 for this order), its fields of `set` replaced after signing.
struct AlixPayReopen {
    double after { 0 };
    std::size_t of { 0 };
    foundation::Value::Dictionary set;
};

struct AlixPayBehaviour {
    // "result" is the text to sign; the others pass as they stand.
    foundation::Value::Dictionary result { foundation::Value::Dictionary {
        { "resultStatus", "9000" }, { "memo", "" }, { "result", "{\"trade_no\":\"T1\",\"total_amount\":\"0.01\"}" } } };
    AlixPayVia via { AlixPayVia::callback };
    double after { 0.5 };
    // The key pair the result is signed with ("test", "other"); empty leaves it unsigned.
    std::string signWith { "test" };
    std::vector<AlixPayReopen> reopen;
};

class AlixPaySDK {
public:
    static AlixPaySDK& defaultService();

    void payOrder(std::string order, std::string scheme, AlixPayCallback callback);
    // Reads the result from the URL's query and hands it to `standby` at once; a URL that
    // carries no result dictionary calls nothing.
    void processOrderWithPaymentResult(std::string const& url, AlixPayCallback standby);

    // Test face.
    struct Order {
        std::string order;
        std::string scheme;
    };
    std::vector<Order> orders() const;
    // How every order ends.
    void setBehaviour(AlixPayBehaviour);
    AlixPayBehaviour behaviour() const;
    // How the first orders end, one each in order; the orders after them as setBehaviour says.
    void setOrderBehaviours(std::vector<AlixPayBehaviour>);
    // Ends the index-th order now as `via` says, with `result` signed as the behaviour says.
    void finishOrder(std::size_t index, foundation::Value::Dictionary result, AlixPayVia via);
    // The URL a result returns through for a scheme.
    static std::string returnURL(std::string const& scheme, foundation::Value::Dictionary const& result);
    // Forgets orders and behaviour (tests' stand-in reset).
    static void reset();

private:
    struct Placed {
        Order order;
        AlixPayCallback callback;
        // What its behaviour ends it with, signed.
        foundation::Value::Dictionary signedResult;
    };
    AlixPayBehaviour behaviourOfOrder(std::size_t index) const;
    static foundation::Value::Dictionary signedResult(foundation::Value::Dictionary result, std::string const& order, std::string const& signWith);
    void reopen(std::size_t index, AlixPayReopen const& reopen);
    void open(std::string const& scheme, foundation::Value::Dictionary const& result);

    mutable std::mutex m_mutex;
    std::vector<Placed> m_placed;
    AlixPayBehaviour m_behaviour;
    std::vector<AlixPayBehaviour> m_orderBehaviours;
};

}
