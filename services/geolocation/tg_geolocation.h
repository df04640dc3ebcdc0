#pragma once

// The script geolocation plugin: single positions, watches that report every new position until
// cleared, optional reverse geocoding, a choice of provider and coordinate system.
//
//   getCurrentPosition: [callbackId, enableHighAccuracy = false, -, coordsType, provider, geocode = true]
//   watchPosition:      [callbackId, watchId, enableHighAccuracy = false, coordsType, provider, geocode = true]
//   clearWatch:         [watchId] (answers nothing): every watch of that id, also one whose
//                       start waits for the permission answer, and their queued positions
//
// Answers: {"timestamp", "velocity"?, "altitudeAccuracy"?, "accuracy", "heading"?, "altitude",
// "coordsType", "latitude", "longitude", "address"?, "addresses"?}, keep-callback for watches.
// Errors: -1505 services off, 1 permission denied, -1503 no usable provider, -1504 coordinate
// system not served, -1502 the provider failed (every request of it, which goes), -1501 the
// address could not be resolved (carrying the position; a watch keeps its callback).
// After every answer the last position is written to the user defaults ("QNADPosition",
// "TMBVexaLastPosInfomation") and synchronized.
//
// While the permission question is open every call waits and gets its own answer: error 1 to
// its own callback when refused, else its position.
//
// Threading: main thread only. Providers report through their delegate interface
// (tg_location_server.h); requests live in the kit, with the page that made them.

#include "platform/corelocation/cl_location_manager.h"
#include "platform/foundation/ns_string.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "services/geolocation/tg_location_reqest.h"
#include "services/geolocation/tg_location_server.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TGGeolocation : public TGPlugin, public TGLocationServerDelegete {
    OBJC_CLASS(TGGeolocation, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGGeolocation>&);

    TGGeolocation();
    ~TGGeolocation() override;

    void getCurrentPosition(Ref<TGMethod>);
    void watchPosition(Ref<TGMethod>);
    void clearWatch(Ref<TGMethod>);

    // The navigator's probe: "denied", "authorized" or "notDetermined".
    static Ref<foundation::NSString> locationAuthorized();
    static bool locationServicesEnabled();
    static bool locationReducedAccuracy();
    // True for denied, always and when-in-use.
    static bool authorizeSystemStatus();
    // "system", "baidu" or "amap" when its class exists, else "".
    static std::string providerForname(std::string const& name);
    int authorizeStatus() override;
    std::string errorMsgWithCode(std::int64_t code) override;

    // The named provider if available, else the system one.
    Ref<TGLocationServer> getPriorityLocationServerPorvider(std::string const& name);

    TGLocationReqestSet const& locationReqSet() const { return m_locationReqSet; }
    Ref<TGLocationServer> providerNamed(std::string const& name) const;

private:
    struct Call {
        Ref<TGMethod> method;
        bool watch { false };
    };
    void startPositionCall(Ref<TGMethod>, bool watch);
    void permissionAnswered(int status);
    void registerAndStart(Call const&);
    Ref<TGLocationServer> availableProvider(std::string const& name);

    // Provider reports.
    void didUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray>, Ref<TGLocationAddress>) override;
    void amapDidUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray>, Ref<TGLocationAddress>) override;
    void didFailWithError(Ref<TGLocationServer>, Ref<foundation::NSError>) override;
    void geocodeCompletion(Ref<TGLocationServer>, Ref<TGLocationAddress>, Ref<foundation::NSError>) override;
    // The plugin's location manager, while permission is asked.
    void didChangeAuthorization(Ref<corelocation::CLLocationManager>);
    void didChangeAuthorizationStatus(Ref<corelocation::CLLocationManager>, int status);

    void startReverse(TGLocationServer&);
    void stopIfIdle(TGLocationServer&);
    void answer(TGLocationReqest const&, corelocation::CLLocation const&, TGLocationAddress const* address);
    void answerUnresolved(TGLocationReqest const&, corelocation::CLLocation const&);

    TGLocationReqestSet m_locationReqSet { *this };
    std::map<std::string, Ref<TGLocationServer>> m_locationServerProviders;
    bool m_allowsBackgroundLocationUpdates { false };
    int m_loationDescription { 0 };
    std::string m_callbackId;
    // The calls waiting for the user's permission answer, in order.
    std::vector<Call> m_waitingCalls;
    Ref<corelocation::CLLocationManager> m_locationManager;
};
