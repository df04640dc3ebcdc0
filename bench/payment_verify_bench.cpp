// A payment result's signature checked as the mobile payment channel checks it under a
// configured key (RSA-2048, SHA-256, the key parsed once), to compare with the verifies per
// second of `openssl speed rsa2048`. The result's JSON is parsed and its signature decoded in
// every check, as in the channel.

#include "platform/alixpay/alix_pay_signing.h"
#include "services/payment/alix_pay_result_verifier.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_VerifyResult(benchmark::State& state)
{
    auto verifier = AlixPayResultVerifier::fromPEM(*alixpay::publicKeyPEM("test"));
    auto const text = *alixpay::signedResultText(
        R"({"out_trade_no":"demo-1","trade_no":"2026121722001","total_amount":"0.01","seller_id":"2088000000000000"})", "test");
    if (!verifier || !verifier->verifies(text))
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(verifier->verifies(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerifyResult);

}
