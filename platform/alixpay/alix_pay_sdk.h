#pragma once

// The payment provider's client package, as this system uses it: one shared service that
// starts a payment for an order (`payOrder:fromScheme:callback:`) and reads the result a
// return URL carries (`processOrderWithPaymentResult:standbyCallback:`). A result is a
// dictionary with "resultStatus" (a text; "9000" is paid), "memo" and "result" (the provider's
// signed text, alix_pay_signing.h).
//
// The stand-in records each order and ends it as its behaviour says, `after` seconds later on
// the main loop's clock: through the order's callback (on a queue of the package's own, never
// the main thread), through the return URL "<scheme>://safepay/?<the result as percent-encoded
// JSON>" opened on the application, both (callback first), or never. The test face ends an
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

struct AlixPayBehaviour {
    // "result" is the text to sign; the others pass as they stand.
    foundation::Value::Dictionary result { foundation::Value::Dictionary {
        { "resultStatus", "9000" }, { "memo", "" }, { "result", "{\"trade_no\":\"T1\",\"total_amount\":\"0.01\"}" } } };
    AlixPayVia via { AlixPayVia::callback };
    double after { 0.5 };
    // The key pair the result is signed with ("test", "other"); empty leaves it unsigned.
    std::string signWith { "test" };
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
    void setBehaviour(AlixPayBehaviour);
    AlixPayBehaviour behaviour() const;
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
    };
    foundation::Value::Dictionary signedResult(foundation::Value::Dictionary result) const;

    mutable std::mutex m_mutex;
    std::vector<Placed> m_placed;
    AlixPayBehaviour m_behaviour;
};

}
