#pragma once

// The mobile payment channel (id "alipay"): pays an order through the payment provider's
// client package (platform/alixpay) and answers the result the package's callback or the
// provider's return URL brings.
//
// Each payment keeps its own callback id: the package's callback answers the payment it was
// made for, and each payment is answered at most once. A return URL counts only with the app's
// "alixpay" scheme and the host "safepay". Results are handled on the main thread, whichever
// thread the package calls back on.
//
// Verification: when the app's settings give "alixpayPublicKey" (a PEM public key, or "test"
// for the package stand-in's test key), a result counts only when its signature verifies and
// its signed response names the order the payment placed (trade number and amount) and the
// status the result carries; the status is the signed one. A return URL settles the latest
// payment of the order its result names. A result for another order, one whose status differs
// from its signed one, and a return URL whose result does not verify or finds no payment under
// way are refused (the system log says so) and leave the payment pending. The package's own
// callback may still end its payment with a result that does not verify: -8 with the memo for
// status 9000, the provider's status otherwise. Without a key results are taken as they come
// (a return URL settles the latest payment under way) and the system log says so once. Only a
// result's status is logged. Whatever a page hears, the merchant's server remains the
// authority on whether an order was paid.
//
// Codes: -7 the app declares no "alixpay" URL scheme; -8 the result's signature does not verify;
// any other provider status is passed on as the provider's own (toErrorCallback withSDKError).
//
// Settings: "alixpayHelpURL" (the SDK error URL), "alixpayStoreURL" (installService opens it).
//
// Threading: main thread.

#include "services/payment/alix_pay_result_verifier.h"
#include "services/payment/tg_platby.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
struct NSNotification;
}

class TGAlixPay : public TGPlatby {
    OBJC_CLASS(TGAlixPay, TGPlatby)
public:
    enum : std::int64_t {
        kAlixPayErrorNoScheme = -7,
        kAlixPayErrorUnverified = -8,
    };
    static constexpr char kPublicKeySetting[] = "alixpayPublicKey";
    static constexpr char kHelpURLSetting[] = "alixpayHelpURL";
    static constexpr char kStoreURLSetting[] = "alixpayStoreURL";

    static void defineMethods(objc::ClassBuilder<TGAlixPay>&);

    TGAlixPay() = default;
    ~TGAlixPay() override;

    void doInit() override;
    void request(Ref<TGMethod> method) override;
    void installService() override;
    std::string errorMsgWithCode(std::int64_t code) override;

    // The callback id of the latest payment under way; none when none is.
    std::optional<std::string> callBackID() const;

    // The result of payment `serial` (none: the latest under way), on the main thread.
    void handleAlixPayResult(foundation::Value::Dictionary const& result, std::optional<std::uint64_t> serial);
    void handleOpenURL(foundation::NSNotification const& notification);

private:
    struct Payment {
        std::uint64_t serial;
        std::string callbackId;
        // What the order names of itself; none when it names no trade number or amount.
        std::optional<alixpay::AlixPayOrderTerms> terms;
    };
    // The first scheme of the app's first "alixpay" URL type.
    std::optional<std::string> appScheme() const;
    // Ends the payment: its callback id.
    std::string settle(std::vector<Payment>::iterator payment);
    void refuse(std::string const& why);
    void answer(std::string const& callbackId, foundation::Value::Dictionary const& result, std::int64_t status);

    std::vector<Payment> m_payments;
    std::uint64_t m_nextSerial { 1 };
    std::optional<AlixPayResultVerifier> m_verifier;
    bool m_observing { false };
};
