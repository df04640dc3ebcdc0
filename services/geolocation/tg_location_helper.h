#pragma once

// The one-shot position fix the runtime asks for a single position within 5 seconds. Its
// callback runs exactly once: with {"lat", "lon", "accuracy", "type", "ts"}, with nothing (no
// position in time, or refused at once by the test flag), or with the provider's error. A fix
// keeps itself alive until then and is never used after it finished, also when the provider
// fails inside startLocation: before the timer is armed.
//
// Threading: main thread only.

#include "platform/dispatch/timer.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "services/geolocation/tg_location_server.h"

#include <functional>

class TGLocationHelper : public NSObject, public TGLocationServerDelegete {
    OBJC_CLASS(TGLocationHelper, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationHelper>&);

    using ResultBlock = std::function<void(Ref<foundation::NSDictionary>, Ref<foundation::NSError>)>;
    static constexpr double kTimeLimitSeconds = 5.0;

    // With the test flag and a status other than always or when-in-use: (nil, nil) at once.
    static void getLocationTestAuthentication(bool test, ResultBlock block);

    TGLocationHelper() = default;

    // How many fixes are running, for tests.
    static int runningCount();

private:
    void start();
    void timeoutTimer();
    void finish(Ref<foundation::NSDictionary> result, Ref<foundation::NSError> error);
    void destory();

    void didUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray> locations, Ref<TGLocationAddress>) override;
    void didFailWithError(Ref<TGLocationServer>, Ref<foundation::NSError> error) override;

    Ref<TGLocationServer> m_locationServer;
    ResultBlock m_block;
    std::string m_coorsTypeValue;
    dispatch::Timer m_timeoutTimer;
    bool m_finished { false };
    // The fix itself, from its start until it finished.
    Ref<TGLocationHelper> m_keptAlive;
};
