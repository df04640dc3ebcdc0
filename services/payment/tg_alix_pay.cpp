/*
 * Implements the "alipay" payment channel on the TGPlatby frame. doInit reads the app's settings,
 * builds the optional result verifier and subscribes to the open-URL notification. request records
 * a Payment (serial, callback id, the order's terms) in m_payments and hands the order to the
 * provider package; the package's callback returns to handleAlixPayResult on the main thread with
 * that serial. A return URL goes through handleOpenURL and the package, then reaches
 * handleAlixPayResult with no serial. There the payment is chosen, checked against the signed
 * terms when a verifier exists, and then either settled through answer or refused and left
 * pending.
 */
#include "services/payment/tg_alix_pay.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/alixpay/alix_pay_order.h"
#include "platform/alixpay/alix_pay_sdk.h"
#include "platform/alixpay/alix_pay_signing.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/qn_json.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/foreign_callback.h"
#include "runtime/pluginhost/tg_method.h"

#include <algorithm>
#include <charconv>

OBJC_DEFINE_CLASS(TGAlixPay)

namespace {

constexpr char kLogCategory[] = "payment";

std::int64_t statusOf(foundation::Value const& status)
{
    // Any app can open the return URL: a number past the range saturates.
    if (status.isNumber())
        return status.asInt();
    if (!status.isString())
        return 0;
    // A text is read with std::from_chars, so "9000" gives 9000 and "9000x" gives its leading
    // 9000. An empty text, " 9000", or a number out of range gives 0, as does any value that is
    // neither a number nor a text.
    auto const& text = status.asString();
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

// Values that are not texts, including absent settings, read as an empty text, which callers treat
// as not set.
std::string textOf(foundation::Value const& value) { return value.isString() ? value.asString() : std::string(); }

}

void TGAlixPay::defineMethods(objc::ClassBuilder<TGAlixPay>&) { }

TGAlixPay::~TGAlixPay()
{
    // m_observing records whether doInit added this object as an observer, so only an added one is
    // removed.
    if (m_observing)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TGAlixPay::doInit()
{
    setType("alipay");
    setDescription("支付宝");
    setServiceReady(true);
    auto app = appContext();
    foundation::Value settings;
    if (app)
        settings = app->manifest().settings;
    setSdkErrorURL(textOf(settings[kHelpURLSetting]));
    auto const key = textOf(settings[kPublicKeySetting]);
    // An empty or missing key leaves m_verifier empty, and handleAlixPayResult then takes results
    // as they come.
    if (!key.empty()) {
        // "test" names the package stand-in's own key pair.
        auto pem = key == "test" ? alixpay::publicKeyPEM("test") : std::optional<std::string>(key);
        // If publicKeyPEM gives nothing for "test", m_verifier stays empty and the error below is
        // logged.
        if (pem)
            m_verifier = AlixPayResultVerifier::fromPEM(*pem);
        if (!m_verifier)
            foundation::SystemLog::write(foundation::SystemLog::Level::error, kLogCategory,
                "the configured alixpay public key does not parse; payment results cannot be verified");
    } else {
        foundation::SystemLog::write(foundation::SystemLog::Level::notice, kLogCategory,
            "no alixpay public key configured: payment results are unverified");
    }
    // doInit may run more than once. The observer is added only on the first call, so one
    // notification is not handled twice.
    if (m_observing)
        return;
    m_observing = true;
    // The block holds only a weak reference, so a notification that arrives after the channel is
    // gone does nothing.
    Weak<TGAlixPay> weakSelf(this);
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreOpenUrlNotification, nullptr,
        [weakSelf](foundation::NSNotification const& n) {
            if (auto self = weakSelf.lock())
                self->handleOpenURL(n);
        });
}

// Supplies messages for the channel's own two codes; every other code takes the frame's text.
std::string TGAlixPay::errorMsgWithCode(std::int64_t code)
{
    switch (code) {
    case kAlixPayErrorNoScheme:
        return "The app declares no \"alixpay\" URL scheme";
    case kAlixPayErrorUnverified:
        return "The payment result's signature does not verify";
    default:
        return TGPlatby::errorMsgWithCode(code);
    }
}

// Matches the URL type's name ignoring case. The first type so named decides, even when its scheme
// list is empty or its first entry is not a text.
std::optional<std::string> TGAlixPay::appScheme() const
{
    auto const& types = foundation::NSBundle::mainBundle()->infoDictionary()["CFBundleURLTypes"];
    if (!types.isArray())
        return std::nullopt;
    for (auto const& type : types.asArray()) {
        auto const& name = type["CFBundleURLName"];
        if (!name.isString() || foundation::asciiLowercased(name.asString()) != "alixpay")
            continue;
        auto const& schemes = type["CFBundleURLSchemes"];
        if (schemes.isArray() && !schemes.asArray().empty() && schemes[std::size_t(0)].isString()
            && !schemes[std::size_t(0)].asString().empty())
            return schemes[std::size_t(0)].asString();
        return std::nullopt;
    }
    return std::nullopt;
}

// m_payments is kept in request order, so the back is the latest payment still under way.
std::optional<std::string> TGAlixPay::callBackID() const
{
    if (m_payments.empty())
        return std::nullopt;
    return m_payments.back().callbackId;
}

void TGAlixPay::request(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto order = args.string(1);
    // With no order text, no payment is recorded and no callback is answered.
    if (!order)
        return;
    auto const callbackId = args.callbackId(2);
    auto scheme = appScheme();
    // This check runs before anything is recorded, so the failure leaves no pending payment.
    if (!scheme) {
        toErrorCallback(callbackId, kAlixPayErrorNoScheme);
        return;
    }
    // Serials start at 1 and only grow, so the package's callback finds its own payment even after
    // earlier payments are erased and the vector shifts.
    auto const serial = m_nextSerial++;
    // terms is none when the order names no trade number or amount, and such a payment can never
    // match a signed result.
    m_payments.push_back({ serial, callbackId, alixpay::alixPayOrderTerms(*order) });
    // The package calls back on a thread of its own.
    alixpay::AlixPaySDK::defaultService().payOrder(*order, *scheme,
        runtime::onMainThread(this, [serial](TGAlixPay& self, foundation::Value::Dictionary result) { self.handleAlixPayResult(result, serial); }));
}

void TGAlixPay::handleOpenURL(foundation::NSNotification const& notification)
{
    VX_CHECK_MAIN_THREAD();
    auto url = objc::ref_cast<foundation::NSURL>(notification.object);
    auto scheme = appScheme();
    // The scheme is compared ignoring case, while the host must equal "safepay" exactly.
    if (!url || !scheme || foundation::asciiLowercased(url->scheme()) != foundation::asciiLowercased(*scheme)
        || url->host() != "safepay")
        return;
    // The whole URL goes to the package. Its answer comes back with no serial, so the payment is
    // chosen from the result itself.
    alixpay::AlixPaySDK::defaultService().processOrderWithPaymentResult(url->absoluteString(),
        runtime::onMainThread(this, [](TGAlixPay& self, foundation::Value::Dictionary result) { self.handleAlixPayResult(result, std::nullopt); }));
}

void TGAlixPay::handleAlixPayResult(foundation::Value::Dictionary const& result, std::optional<std::uint64_t> serial)
{
    VX_CHECK_MAIN_THREAD();
    // This status is read from the unsigned result. With a verifier, it must equal the signed
    // status before anything is answered.
    auto const status = statusOf(result["resultStatus"]);
    foundation::SystemLog::write(foundation::SystemLog::Level::info, kLogCategory,
        "alixpay result status = " + std::to_string(status));
    // Used only where serial is set, since it dereferences it.
    auto const bySerial = [&] {
        return std::find_if(m_payments.begin(), m_payments.end(), [&](Payment const& p) { return p.serial == *serial; });
    };
    if (!m_verifier) {
        // Without a verifier, a return URL settles the latest payment. A serial that is no longer
        // found settles nothing.
        auto found = serial ? bySerial() : (m_payments.empty() ? m_payments.end() : std::prev(m_payments.end()));
        if (found != m_payments.end())
            answer(settle(found), result, status);
        return;
    }
    // A missing "result", or one that is not a text, gives an empty text, which does not verify.
    auto const signedTerms = m_verifier->signedTerms(textOf(result["result"]));
    if (!signedTerms) {
        // Nothing signed ties the result to a payment: only the package's own callback may
        // end the payment it was made for, and never as paid.
        if (!serial) {
            refuse("a return URL whose result does not verify");
            return;
        }
        auto found = bySerial();
        if (found == m_payments.end())
            return;
        auto const callbackId = settle(found);
        // A claimed success that cannot be verified is reported as -8 with the provider's memo, or
        // with the built-in message when the memo is empty. Any other status passes on as the
        // provider's error.
        if (status == 9000)
            toErrorCallback(callbackId, kAlixPayErrorUnverified, textOf(result["memo"]).empty() ? errorMsgWithCode(kAlixPayErrorUnverified) : textOf(result["memo"]));
        else
            answer(callbackId, result, status);
        return;
    }
    // A payment with no terms holds an empty optional, which never equals the signed terms.
    auto const sameOrder = [&](Payment const& p) { return p.terms == signedTerms->terms; };
    // A return URL settles the latest payment of the order its result names.
    auto found = serial ? bySerial() : m_payments.end();
    if (!serial)
        if (auto latest = std::find_if(m_payments.rbegin(), m_payments.rend(), sameOrder); latest != m_payments.rend())
            found = std::prev(latest.base());
    // With a serial, the payment must still exist and be for the signed order. A return URL whose
    // order matched no payment also fails here.
    if (found == m_payments.end() || !sameOrder(*found)) {
        refuse("a result for another order");
        return;
    }
    // The signed status is a text. For example, a signed "6001" against a result status of 9000 is
    // refused, so a result cannot claim a payment its signature does not.
    if (statusOf(signedTerms->status) != status) {
        refuse("a result whose status differs from its signed one");
        return;
    }
    answer(settle(found), result, status);
}

std::string TGAlixPay::settle(std::vector<Payment>::iterator payment)
{
    // The callback id is moved out before the erase, because the erase invalidates payment and
    // every later iterator.
    auto callbackId = std::move(payment->callbackId);
    m_payments.erase(payment);
    return callbackId;
}

void TGAlixPay::refuse(std::string const& why)
{
    // Only logs. The payment stays in m_payments, where a later result can still settle it.
    foundation::SystemLog::write(foundation::SystemLog::Level::error, kLogCategory, "refused " + why + "; the payment stays pending");
}

void TGAlixPay::answer(std::string const& callbackId, foundation::Value::Dictionary const& result, std::int64_t status)
{
    auto const memo = textOf(result["memo"]);
    // Any status but 9000 goes back as the provider's own code, with the memo as the message.
    if (status != 9000) {
        toErrorCallback(callbackId, TMBSDKError { status }, memo);
        return;
    }
    foundation::Value::Dictionary paid;
    paid.set("channel", type());
    // rawdata carries the whole unsigned result as a JSON fragment.
    paid.set("rawdata", runtime::qn_JSONFragment(foundation::Value(result)));
    paid.set("description", memo);
    toSucessCallback(callbackId, paid);
}

void TGAlixPay::installService()
{
    auto app = appContext();
    if (!app)
        return;
    // An app without the setting gets an empty text. The URL is opened only when URLWithString
    // builds one from the text.
    auto const store = textOf(app->manifest().settings[kStoreURLSetting]);
    if (auto url = foundation::NSURL::URLWithString(store))
        uikit::UIApplication::sharedApplication()->openURLOptionsCompletion(url, nullptr, nullptr);
}
