#pragma once

// A location provider: the contract every provider follows and the base that gives it its
// defaults and the queue of locations waiting for reverse geocoding. A provider reports to its
// delegate (held weakly) when the delegate is a TGLocationServerDelegete, on the main thread.
//
// Threading: main thread only.

#include "platform/corelocation/cl_location.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"
#include "services/geolocation/tg_location_address.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class TGLocationServer;

// What a provider reports; each does nothing unless the delegate takes it.
class TGLocationServerDelegete {
public:
    virtual ~TGLocationServerDelegete() = default;
    // New positions (a non-empty NSArray of CLLocation, the first used), with their address
    // when the provider has one.
    virtual void didUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray>, Ref<TGLocationAddress>) { }
    // The same from a provider whose address comes with the position: no geocoding follows.
    virtual void amapDidUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray>, Ref<TGLocationAddress>) { }
    // The provider cannot deliver positions.
    virtual void didFailWithError(Ref<TGLocationServer>, Ref<foundation::NSError>) { }
    // The reverse geocoding of the queue's first location finished: an address or an error.
    virtual void geocodeCompletion(Ref<TGLocationServer>, Ref<TGLocationAddress>, Ref<foundation::NSError>) { }
};

class TGLocationServer : public NSObject {
    OBJC_CLASS(TGLocationServer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationServer>&);

    TGLocationServer() = default;

    // 1 when always authorization is to be asked for.
    int locationDescription { 0 };
    bool allowsBackgroundLocationUpdates { false };
    bool isReversing { false };
    bool reGeocode { false };
    bool watchLocation { false };

    virtual std::string const& providerName() const { return m_providerName; }
    virtual void setProviderName(std::string name) { m_providerName = std::move(name); }
    virtual Ref<NSObject> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    virtual bool isLocationServicesEnabled();
    virtual bool isLocationServiceValid() { return true; }
    virtual std::string getDefalutCoorType() { return "wgs84"; }
    // The coordinate system the provider reports the request in; none when it cannot.
    virtual std::optional<std::string> getSupportCoorType(std::optional<std::string> const& requested);
    virtual void startLocation(bool highAccuracy);
    virtual void stopLocation() { }
    virtual void reverseGeocodeLocation(Ref<corelocation::CLLocation>) { }
    // The platform's location authorization status.
    static int authorizedStatus();

    void addLocations(std::vector<Ref<corelocation::CLLocation>> const& locations);
    Ref<corelocation::CLLocation> getFirstLocation() const;
    void removeFirstLocation();
    void removeAllLocation();

protected:
    // Reports to the delegate when it is one.
    void reportUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address);
    // The form of a provider whose positions come with their address.
    void reportAddressedUpdate(std::vector<Ref<corelocation::CLLocation>> const& locations, Ref<TGLocationAddress> address);
    void reportFailure(Ref<foundation::NSError> error);
    void reportGeocode(Ref<TGLocationAddress> address, Ref<foundation::NSError> error);

private:
    template<class Report>
    void report(Report const& report);

    std::string m_providerName;
    Weak<NSObject> m_delegate;
    std::deque<Ref<corelocation::CLLocation>> m_queue;
};
