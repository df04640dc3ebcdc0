// Payment results a page hears through the real host: another app may open the return URL at
// any time, but only a result signed for the order under way settles it.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

using hosttest::HostRun;

namespace {

// Three orders are paid in turn through the bridge's Payment request, one callback per order, and
// the page exits 0 after the third. The expected output has exactly one line per order, so a
// reopen of the return URL that settled an order a second time, or with other content, would add
// or change a line.
TEST_F(HostRun, AReplayedOrAlteredPaymentResultLeavesThePaymentUnderWayPending)
{
    // For a paid order the page prints out_trade_no and total_amount from the signed response.
    // That response is JSON held as a string inside result, which is itself a string inside
    // rawdata, hence three JSON.parse calls. Matching "A1 0.01" shows the signed response carries
    // the order the page sent.
    auto const app = writeApp(R"js(
        var orders = ['out_trade_no=A1&total_amount=0.01', 'out_trade_no=B2&total_amount=5.00', 'out_trade_no=C3&total_amount=7.00'];
        function pay(index) {
            if (index === orders.length)
                return vexa.host.exit(0);
            var order = orders[index];
            vexa.bridge.exec('Payment', 'request', ['alipay', order, vexa.bridge.callbackId(function (paid) {
                var signed = JSON.parse(JSON.parse(JSON.parse(paid.rawdata).result).response);
                console.log(order + ': paid ' + signed.out_trade_no + ' ' + signed.total_amount + ' "' + paid.description + '"');
                pay(index + 1);
            }, function (error) {
                console.log(order + ': failed ' + error.code);
                pay(index + 1);
            })]);
        }
        vexa.bridge.exec('Payment', 'getChannels', [vexa.bridge.callbackId(function () { pay(0); })]);
    )js",
        "host.payment");
    // This manifest replaces the one writeApp wrote. Each device order answers one request, by URL
    // or by callback, after the given seconds. Its reopen entries reopen the return URL later,
    // with fields changed by "set".
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.payment", "launch": "index.js", "plugins": {"Payment": "TGPlatbyManager"},
        "features": {"Payment": {"extends": {"alipay": "TGAlixPay"}}},
        "settings": {"alixpayPublicKey": "test"},
        "info": {"CFBundleURLTypes": [{"CFBundleURLName": "alixpay", "CFBundleURLSchemes": ["hostpay"]}]},
        "device": {"payment": {"orders": [
            {"via": "url", "after": 0.2, "result": {"resultStatus": "9000", "memo": "A", "result": "{}"}},
            {"via": "callback", "after": 1, "result": {"resultStatus": "9000", "memo": "B", "result": "{}"},
             "reopen": [{"after": 0.1, "of": 1, "set": {"memo": "paid for B2"}}]},
            {"via": "callback", "after": 1, "result": {"resultStatus": "6001", "memo": "C", "result": "{}"},
             "reopen": [{"after": 0.1, "set": {"resultStatus": "9000"}}, {"after": 1.5, "of": 2}]}
        ]}}
    })json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // B's line keeps memo "B" although a reopen set it to "paid for B2". C stays failed with 6001
    // although a reopen set its resultStatus to "9000".
    EXPECT_EQ(result.out, "out_trade_no=A1&total_amount=0.01: paid A1 0.01 \"A\"\n"
                          "out_trade_no=B2&total_amount=5.00: paid B2 5.00 \"B\"\n"
                          "out_trade_no=C3&total_amount=7.00: failed 6001\n");
}

// A reopen whose "of" is -1 is refused at set-up. The run ends with status 2 rather than the 0 the
// page's own exit would give, and stderr names the "reopen" key.
TEST_F(HostRun, AnUnknownPaymentReopenKeyFailsTheSetUp)
{
    auto const app = writeApp("vexa.host.exit(0);", "host.payment.bad");
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json", R"({
        "id": "host.payment.bad", "launch": "index.js", "device": {"payment": {"orders": [{"reopen": [{"of": -1}]}]}}
    })"));
    auto const result = run(app);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("\"reopen\""), std::string::npos) << result.err;
}

}
