/*
 * Implements the script-facing geolocation plugin. getCurrentPosition and watchPosition check that
 * location services are on and check the user's permission, and queue calls while the permission
 * prompt is open. A call then gets a provider, chosen by name or by the coordinate type asked for;
 * it records a request in m_locationReqSet and starts that provider. Providers report back through
 * didUpdateLocations, amapDidUpdateLocations, didFailWithError and geocodeCompletion, which answer
 * each pending request of that provider, drop one-shot requests and stop the provider once it has
 * none left. Providers are created on first use and cached by name in m_locationServerProviders.
 */
#include "services/geolocation/tg_geolocation.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/corelocation/cl_location.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/user_defaults.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "services/geolocation/tg_location_server_manager.h"

#include <algorithm>
#include <array>
#include <cctype>

OBJC_DEFINE_CLASS(TGGeolocation)

using namespace corelocation;
using foundation::Value;

namespace {

// Error codes sent to script callbacks. Only kPermissionDenied falls in errorMsgWithCode's local
// range 0 to 4; the negative codes are sent with their own text.
constexpr std::int64_t kServicesOff = -1505;
constexpr std::int64_t kPermissionDenied = 1;
constexpr std::int64_t kNoProvider = -1503;
constexpr std::int64_t kNoCoordsType = -1504;
constexpr std::int64_t kProviderFailed = -1502;
constexpr std::int64_t kAddressUnresolved = -1501;

// A non-empty string; anything else is not given.
std::optional<std::string> given(Value const& value)
{
    // Numbers, null and the empty string all count as not given, so registerAndStart treats them
    // like missing arguments.
    if (!value.isString() || value.asString().empty())
        return std::nullopt;
    return value.asString();
}

std::string lowercased(std::string text)
{
    // Each byte is cast to unsigned char before std::tolower, because a negative char value is
    // undefined there; this way "AMap" becomes "amap".
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<Ref<CLLocation>> locationsOf(Ref<foundation::NSArray> const& array)
{
    std::vector<Ref<CLLocation>> locations;
    // A null array yields no locations, and items that are not CLLocation objects are skipped, so
    // the result may be shorter than the array.
    for (auto const& item : array ? array->items() : std::vector<Ref<NSObject>> {}) {
        if (auto location = objc::ref_cast<CLLocation>(item))
            locations.push_back(location);
    }
    return locations;
}

// Milliseconds since the Unix epoch, kept as a double.
double nowMilliseconds() { return foundation::NSDate::date()->timeIntervalSince1970() * 1000.0; }

Value::Dictionary answerRecord(CLLocation const& location, std::string const& coordType, TGLocationAddress const* address, double ts)
{
    Value::Dictionary record;
    record.set(std::string(g_tmb_string_timestamp), ts);
    // A value of exactly -1 leaves its key out rather than sending -1; horizontal accuracy and
    // altitude are always set.
    if (location.speed() != -1)
        record.set(std::string(g_tmb_string_velocity), location.speed());
    if (location.verticalAccuracy() != -1)
        record.set(std::string(g_tmb_string_altitudeAccuracy), location.verticalAccuracy());
    record.set(std::string(g_tmb_string_accuracy), location.horizontalAccuracy());
    if (location.course() != -1)
        record.set(std::string(g_tmb_string_heading), location.course());
    record.set(std::string(g_tmb_string_altitude), location.altitude());
    record.set("coordsType", coordType);
    record.set(std::string(g_tmb_string_latitude), location.latitude());
    record.set(std::string(g_tmb_string_longitude), location.longitude());
    if (address) {
        // An address adds each key of its toJSObject(false) dictionary to the same flat record as
        // the position.
        for (auto const& [key, value] : address->toJSObject(false))
            record.set(key, value);
    }
    return record;
}

// The last position, for other parts of the application.
void recordLastPosition(CLLocation const& location, std::string const& coordType, double ts, std::string const& resultJSON)
{
    // Writes on every answer, including unresolved-address ones. QNADPosition's accuracy is the
    // larger of the two accuracies: vertical 10 and horizontal 65 give 65, and a vertical -1
    // leaves the horizontal value. TMBVexaLastPosInfomation holds the full JSON sent to the page.
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    defaults->set("QNADPosition", Value::dictionary({
        { "type", coordType },
        { "lon", location.longitude() },
        { "lat", location.latitude() },
        { "accuracy", std::max(location.verticalAccuracy(), location.horizontalAccuracy()) },
        { "ts", ts },
    }));
    defaults->set("TMBVexaLastPosInfomation", resultJSON);
    (void)defaults->synchronize();
}

}

void TGGeolocation::defineMethods(objc::ClassBuilder<TGGeolocation>& b)
{
    // Script actions receive a TGMethod that carries the page's arguments; the class methods
    // answer permission and service state without an instance.
    TMBScriptActions::action(b, "getCurrentPosition:", &TGGeolocation::getCurrentPosition);
    TMBScriptActions::action(b, "watchPosition:", &TGGeolocation::watchPosition);
    TMBScriptActions::action(b, "clearWatch:", &TGGeolocation::clearWatch);
    b.classMethod("locationAuthorized", &TGGeolocation::locationAuthorized);
    b.classMethod("locationServicesEnabled", &TGGeolocation::locationServicesEnabled);
    b.classMethod("locationReducedAccuracy", &TGGeolocation::locationReducedAccuracy);
    b.classMethod("authorizeSystemStatus", &TGGeolocation::authorizeSystemStatus);
    b.classMethod("providerForname:", &TGGeolocation::providerForname);
    // Both CLLocationManager authorization callbacks, the one without a status and the one with
    // it, end in permissionAnswered.
    b.method("locationManagerDidChangeAuthorization:", &TGGeolocation::didChangeAuthorization);
    b.method("locationManager:didChangeAuthorizationStatus:", &TGGeolocation::didChangeAuthorizationStatus);
}

// Both the background-updates flag and the kind of permission to request are read once, when the
// object is made. A m_loationDescription of 1 asks for Always; any other value asks for When In
// Use.
TGGeolocation::TGGeolocation()
    : m_allowsBackgroundLocationUpdates(appDeclaresBackgroundLocation())
    , m_loationDescription(appLocationDescription())
{
}

TGGeolocation::~TGGeolocation()
{
    // Each provider is detached and stopped so that none calls back into this object after it is
    // gone.
    for (auto const& [name, provider] : m_locationServerProviders) {
        provider->setDelegate(nullptr);
        provider->stopLocation();
    }
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
}

Ref<foundation::NSString> TGGeolocation::locationAuthorized()
{
    // Restricted reads as denied; NotDetermined and any unlisted status read as not determined.
    switch (CLLocationManager::authorizationStatusOfDevice()) {
    case kCLAuthorizationStatusRestricted:
    case kCLAuthorizationStatusDenied:
        return foundation::NSString::create(std::string(g_tmb_string_denied));
    case kCLAuthorizationStatusAuthorizedAlways:
    case kCLAuthorizationStatusAuthorizedWhenInUse:
        return foundation::NSString::create(std::string(g_tmb_string_authorized));
    default:
        return foundation::NSString::create(std::string(g_tmb_string_notDetermined));
    }
}

bool TGGeolocation::locationServicesEnabled() { return CLLocationManager::locationServicesEnabled(); }

bool TGGeolocation::locationReducedAccuracy()
{
    // Makes a fresh CLLocationManager only to read its accuracy authorization.
    return CLLocationManager::create()->accuracyAuthorization() == CLAccuracyAuthorizationReducedAccuracy;
}

bool TGGeolocation::authorizeSystemStatus()
{
    // True for Denied, Always or WhenInUse. NotDetermined and Restricted give false.
    int const status = CLLocationManager::authorizationStatusOfDevice();
    return status == kCLAuthorizationStatusDenied || status == kCLAuthorizationStatusAuthorizedAlways
        || status == kCLAuthorizationStatusAuthorizedWhenInUse;
}

std::string TGGeolocation::providerForname(std::string const& name)
{
    // Answers the name itself only when a class name is mapped for it and a class of that name is
    // registered; otherwise it answers an empty string.
    auto className = locationProviderClassName(name);
    return className && objc::classNamed(*className) ? name : std::string();
}

int TGGeolocation::authorizeStatus()
{
    // Unlike locationAuthorized, any status other than Restricted, Denied and NotDetermined counts
    // as authorized here.
    switch (CLLocationManager::authorizationStatusOfDevice()) {
    case kCLAuthorizationStatusRestricted:
    case kCLAuthorizationStatusDenied:
        return TGAuthorizeStatusDenied;
    case kCLAuthorizationStatusNotDetermined:
        return TGAuthorizeStatusNotDetermined;
    default:
        return TGAuthorizeStatusAuthorized;
    }
}

std::string TGGeolocation::errorMsgWithCode(std::int64_t code)
{
    static std::array<char const*, 5> const texts { "Location service is not turned on", "Permission verification failed",
        "Unable to get location", "Unsupported provider", "Unsupported coordsType" };
    // Codes 0 to 4 index the local table, so 1 gives the localized "Permission verification
    // failed"; negative and larger codes go to TGPlugin.
    if (code >= 0 && code < static_cast<std::int64_t>(texts.size()))
        return QNLocalizable::devLocalizedStringForKey(texts[static_cast<std::size_t>(code)]);
    return TGPlugin::errorMsgWithCode(code);
}

Ref<TGLocationServer> TGGeolocation::getPriorityLocationServerPorvider(std::string const& name)
{
    VX_CHECK_MAIN_THREAD();
    // Falls back to the system provider when the named one cannot be made or is invalid; the
    // result is null only when both fail.
    auto provider = availableProvider(name);
    return provider ? provider : availableProvider("system");
}

Ref<TGLocationServer> TGGeolocation::providerNamed(std::string const& name) const
{
    VX_CHECK_MAIN_THREAD();
    // Looks only among providers that availableProvider has already cached; it never creates one.
    auto found = m_locationServerProviders.find(name);
    return found == m_locationServerProviders.end() ? nullptr : found->second;
}

void TGGeolocation::getCurrentPosition(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    startPositionCall(std::move(method), false);
}
void TGGeolocation::watchPosition(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    startPositionCall(std::move(method), true);
}

void TGGeolocation::startPositionCall(Ref<TGMethod> method, bool watch)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    std::string const callbackId = args.callbackId(0);
    // m_callbackId is set before any check, so it holds the latest call's id even when that call
    // fails.
    m_callbackId = callbackId;
    // Services are checked before permission, so with services off a call fails with kServicesOff
    // even if permission was never asked.
    if (!CLLocationManager::locationServicesEnabled()) {
        toErrorCallback(callbackId, kServicesOff, "Location Services No Enabled");
        return;
    }
    switch (CLLocationManager::authorizationStatusOfDevice()) {
    case kCLAuthorizationStatusNotDetermined:
        // One manager serves every call that waits on the prompt. Each call is queued and later
        // answered in permissionAnswered.
        if (!m_locationManager) {
            m_locationManager = CLLocationManager::create();
            m_locationManager->setDelegate(Ref<NSObject>(this));
        }
        m_waitingCalls.push_back({ std::move(method), watch });
        if (m_loationDescription == 1)
            m_locationManager->requestAlwaysAuthorization();
        else
            m_locationManager->requestWhenInUseAuthorization();
        return;
    case kCLAuthorizationStatusDenied:
        toErrorCallback(callbackId, kPermissionDenied, errorMsgWithCode(kPermissionDenied));
        return;
    default:
        registerAndStart({ std::move(method), watch });
    }
}

void TGGeolocation::didChangeAuthorization(Ref<CLLocationManager> manager) { permissionAnswered(manager->authorizationStatus()); }
void TGGeolocation::didChangeAuthorizationStatus(Ref<CLLocationManager>, int status) { permissionAnswered(status); }

void TGGeolocation::permissionAnswered(int status)
{
    VX_CHECK_MAIN_THREAD();
    // NotDetermined leaves the queue waiting, since the delegate can report it before the user has
    // answered.
    if (status == kCLAuthorizationStatusNotDetermined)
        return;
    // The queue is swapped out first, so m_waitingCalls is empty while the batch is answered.
    // Dropping the manager means a later prompt makes a new one.
    auto waiting = std::exchange(m_waitingCalls, {});
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager = nullptr;
    }
    // Denied fails every waiting call; any other answered status starts each call in queue order.
    for (auto const& call : waiting) {
        if (status == kCLAuthorizationStatusDenied)
            toErrorCallback(runtime::CallArguments(*call.method).callbackId(0), kPermissionDenied, errorMsgWithCode(kPermissionDenied));
        else
            registerAndStart(call);
    }
}

Ref<TGLocationServer> TGGeolocation::availableProvider(std::string const& name)
{
    // Only a provider that is made and valid is cached, so one that fails is tried again on the
    // next request.
    if (auto kept = providerNamed(name))
        return kept;
    auto provider = makeLocationProvider(name);
    if (!provider || !provider->isLocationServiceValid())
        return nullptr;
    m_locationServerProviders.emplace(name, provider);
    return provider;
}

void TGGeolocation::registerAndStart(Call const& call)
{
    runtime::CallArguments args(*call.method);
    std::string const callbackId = args.callbackId(0);
    std::optional<std::string> watchId;
    // Argument layout: 0 is the callback id. A watch takes 1 as the watch id and 2 as high
    // accuracy; a single call takes 1 as high accuracy. In both, 3 is the coords type, 4 the
    // provider name and 5 geocode, which defaults to true.
    if (call.watch)
        watchId = args.text(1);
    bool const highAccuracy = args.boolean(call.watch ? 2 : 1, false);
    auto coordsType = given(args[3]);
    auto providerName = given(args[4]);
    bool const geocode = args.boolean(5, true);

    Ref<TGLocationServer> provider;
    // With neither argument given, the call uses the system provider with wgs84. With only a
    // coords type, it takes the first available provider of that type's order: "gcj02" tries amap,
    // then baidu, then system. An unknown type finds no order and fails with kNoProvider. A
    // provider name, matched lowercased, overrides the coords type and has no fallback.
    if (!providerName && !coordsType) {
        provider = availableProvider("system");
        coordsType = "wgs84";
    } else if (!providerName) {
        static std::map<std::string, std::array<char const*, 3>> const orders {
            { "wgs84", { "system", "amap", "baidu" } },
            { "gcj02", { "amap", "baidu", "system" } },
            { "bd09ll", { "baidu", "amap", "system" } },
        };
        auto order = orders.find(*coordsType);
        for (std::size_t i = 0; order != orders.end() && i < order->second.size() && !provider; ++i)
            provider = availableProvider(order->second[i]);
    } else {
        provider = availableProvider(lowercased(*providerName));
    }
    if (!provider) {
        toErrorCallback(callbackId, kNoProvider, "Not Support Provider");
        return;
    }
    // The provider maps the requested coords type, which is absent when only a name was given, to
    // the type it will report; no answer means it cannot serve that type.
    auto reported = provider->getSupportCoorType(coordsType);
    if (!reported) {
        toErrorCallback(callbackId, kNoCoordsType, "Not Support CoordsType");
        return;
    }
    // This is the chosen provider's own enabled check, separate from the system check at the start
    // of the call.
    if (!provider->isLocationServicesEnabled()) {
        toErrorCallback(callbackId, kServicesOff, "Location Services No Enabled");
        return;
    }
    auto request = objc::make<TGLocationReqest>();
    request->providerType = provider->providerName();
    request->isWatchReq = call.watch;
    // A watch whose watch id is missing gets an empty id; a single call always has an empty one.
    request->watchId = call.watch ? watchId.value_or(std::string()) : std::string();
    request->coordType = *reported;
    request->JSResponseId = callbackId;
    request->isGeocode = geocode;
    // The callbacks below find requests by the provider's name, which is stored in providerType.
    m_locationReqSet.addLocationRequest(request, call.method->htmlID());

    // These settings are written on the shared provider for every call. The latest call's geocode,
    // watch and accuracy choices therefore apply to all requests that provider serves.
    provider->reGeocode = geocode;
    provider->setDelegate(Ref<NSObject>(this));
    provider->locationDescription = m_loationDescription;
    provider->allowsBackgroundLocationUpdates = m_allowsBackgroundLocationUpdates;
    provider->watchLocation = call.watch;
    provider->startLocation(highAccuracy);
}

void TGGeolocation::clearWatch(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    auto watchId = runtime::CallArguments(*method).text(0);
    // A missing or empty id clears nothing.
    if (!watchId || watchId->empty())
        return;
    // A watch whose start still waits for the user's permission answer never starts.
    std::erase_if(m_waitingCalls, [&](Call const& call) {
        if (!call.watch)
            return false;
        auto waiting = runtime::CallArguments(*call.method).text(1);
        return waiting && TGLocationReqestSet::sameWatchId(*waiting, *watchId);
    });
    // Every watch of the id goes (a page may have started two under one id), and with them
    // whatever of theirs is still queued.
    while (auto request = m_locationReqSet.getRequestByWathId(*watchId)) {
        m_locationReqSet.removeLocationRequest(request.get());
        // Each removal may leave its provider without requests, and stopIfIdle then stops it; a
        // provider that is not cached is left alone.
        if (auto provider = providerNamed(request->providerType))
            stopIfIdle(*provider);
    }
}

void TGGeolocation::stopIfIdle(TGLocationServer& provider)
{
    // A provider that still serves any request, from any page, keeps running.
    if (!m_locationReqSet.isReqEmpty(provider.providerName()))
        return;
    provider.removeAllLocation();
    provider.stopLocation();
}

void TGGeolocation::answer(TGLocationReqest const& request, CLLocation const& location, TGLocationAddress const* address)
{
    // The same timestamp goes into the answer and into the stored last position.
    double const ts = nowMilliseconds();
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, answerRecord(location, request.coordType, address, ts));
    // Watches keep their callback for later updates; a single call's callback is used once.
    result->setKeepCallback(request.isWatchReq);
    std::string const json = result->toJSONString();
    toCallback(request.JSResponseId, json);
    recordLastPosition(location, request.coordType, ts, json);
}

void TGGeolocation::answerUnresolved(TGLocationReqest const& request, CLLocation const& location)
{
    // The position is still sent, as the payload of an error with code kAddressUnresolved.
    double const ts = nowMilliseconds();
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, answerRecord(location, request.coordType, nullptr, ts));
    std::string const json = result->toJSONString();
    // A watch goes on reporting: its callback stays.
    toErrorCallback(request.JSResponseId, kAddressUnresolved,
        QNLocalizable::devLocalizedStringForKey("Coordinate address resolution failed"), json, request.isWatchReq);
    recordLastPosition(location, request.coordType, ts, json);
}

void TGGeolocation::didUpdateLocations(Ref<TGLocationServer> provider, Ref<foundation::NSArray> array, Ref<TGLocationAddress> address)
{
    VX_CHECK_MAIN_THREAD();
    auto locations = locationsOf(array);
    // An update with no provider or no usable location answers nothing.
    if (!provider || locations.empty())
        return;
    bool wantsAddress = false;
    // A request that wants an address but got none is skipped, so it stays registered for the
    // geocoded answer. Every other request gets the first location now, and one-shot requests are
    // removed.
    for (auto const& request : m_locationReqSet.getLocationReq(provider->providerName())) {
        if (request->isGeocode && !address) {
            wantsAddress = true;
            continue;
        }
        answer(*request, *locations.front(), address.get());
        if (!request->isWatchReq)
            m_locationReqSet.removeLocationRequest(request.get());
    }
    // Requests that are still waiting remain in the set, so this stop is skipped while any of them
    // wait for an address.
    stopIfIdle(*provider);
    if (wantsAddress) {
        // The locations are queued on the provider; startReverse geocodes the head of the queue
        // unless a geocode is already running.
        provider->addLocations(locations);
        startReverse(*provider);
    }
}

void TGGeolocation::amapDidUpdateLocations(Ref<TGLocationServer> provider, Ref<foundation::NSArray> array, Ref<TGLocationAddress> address)
{
    VX_CHECK_MAIN_THREAD();
    auto locations = locationsOf(array);
    if (!provider || locations.empty())
        return;
    // Unlike didUpdateLocations, every request is answered at once with whatever address came with
    // the update, even a null one.
    for (auto const& request : m_locationReqSet.getLocationReq(provider->providerName())) {
        answer(*request, *locations.front(), address.get());
        if (!request->isWatchReq)
            m_locationReqSet.removeLocationRequest(request.get());
    }
    stopIfIdle(*provider);
}

void TGGeolocation::didFailWithError(Ref<TGLocationServer> provider, Ref<foundation::NSError> error)
{
    VX_CHECK_MAIN_THREAD();
    if (!provider)
        return;
    std::string const text = error ? error->description() : std::string();
    // Every request of the provider fails with the error's text, watches included, so a failure
    // ends all watches on that provider.
    for (auto const& request : m_locationReqSet.getLocationReq(provider->providerName())) {
        toErrorCallback(request->JSResponseId, kProviderFailed, text);
        m_locationReqSet.removeLocationRequest(request.get());
    }
    stopIfIdle(*provider);
}

void TGGeolocation::startReverse(TGLocationServer& provider)
{
    auto first = provider.getFirstLocation();
    // Only one reverse geocode runs per provider at a time; geocodeCompletion clears isReversing
    // and then starts the next.
    if (provider.isReversing || !first)
        return;
    provider.isReversing = true;
    provider.reverseGeocodeLocation(first);
}

void TGGeolocation::geocodeCompletion(Ref<TGLocationServer> provider, Ref<TGLocationAddress> address, Ref<foundation::NSError> error)
{
    VX_CHECK_MAIN_THREAD();
    if (!provider)
        return;
    // Answers every request still registered for the provider, including watches that asked for no
    // address. Each gets the geocoded first location, or, on error, the position under
    // kAddressUnresolved.
    if (auto first = provider->getFirstLocation()) {
        for (auto const& request : m_locationReqSet.getLocationReq(provider->providerName())) {
            if (error)
                answerUnresolved(*request, *first);
            else
                answer(*request, *first, address.get());
            if (!request->isWatchReq)
                m_locationReqSet.removeLocationRequest(request.get());
        }
    }
    // The geocoded location leaves the queue even when nothing was answered. Then either the
    // provider stops for lack of requests, or the next queued location is geocoded.
    provider->removeFirstLocation();
    provider->isReversing = false;
    if (m_locationReqSet.isReqEmpty(provider->providerName())) {
        provider->removeAllLocation();
        provider->stopLocation();
        return;
    }
    startReverse(*provider);
}
