#pragma once

// The system's own location provider, over the platform's location manager and geocoder. It
// reports in "wgs84" only. Refusals and failures reach the delegate as errors of the domain
// "TGLocation": 1 not authorized (restricted or denied), 2 positioning failed.
//
// Threading: main thread only.

#include "platform/corelocation/cl_location_manager.h"
#include "platform/corelocation/cl_placemark.h"
#include "services/geolocation/tg_location_server.h"

inline constexpr char kTGLocationErrorDomain[] = "TGLocation";

class TGSystemLocationAddress : public TGLocationAddress {
    OBJC_CLASS(TGSystemLocationAddress, TGLocationAddress)
public:
    static void defineMethods(objc::ClassBuilder<TGSystemLocationAddress>&);
    static Ref<TGSystemLocationAddress> addressWithCLPlacemark(Ref<corelocation::CLPlacemark> placemark);
};

class TGSystemLocationServer : public TGLocationServer {
    OBJC_CLASS(TGSystemLocationServer, TGLocationServer)
public:
    static void defineMethods(objc::ClassBuilder<TGSystemLocationServer>&);

    TGSystemLocationServer();
    ~TGSystemLocationServer() override;

    // True unless the status is restricted or denied.
    bool isAuthorized() const;
    std::optional<std::string> getSupportCoorType(std::optional<std::string> const& requested) override;
    void startLocation(bool highAccuracy) override;
    void stopLocation() override;
    void reverseGeocodeLocation(Ref<corelocation::CLLocation> location) override;

    bool isStarted() const { return m_started; }
    bool isHighAccuracyEnabled() const { return m_highAccuracy; }
    Ref<corelocation::CLLocationManager> const& locationManager() const { return m_locationManager; }

private:
    // The location manager's delegate methods.
    void didChangeAuthorization(Ref<corelocation::CLLocationManager>);
    void didChangeAuthorizationStatus(Ref<corelocation::CLLocationManager>, int status);
    void didUpdateLocations(Ref<corelocation::CLLocationManager>, Ref<foundation::NSArray> locations);
    void didFailWithError(Ref<corelocation::CLLocationManager>, Ref<foundation::NSError> error);

    bool m_started { false };
    bool m_highAccuracy { false };
    Ref<corelocation::CLLocationManager> m_locationManager;
};
