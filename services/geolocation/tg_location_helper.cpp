/*
 * Runs one-shot position fixes. getLocationTestAuthentication checks the device authorization,
 * creates a fix and calls start, which takes the default provider, becomes its delegate and arms a
 * timeout. Whichever comes first (a position, a provider error, the timeout or no provider at all)
 * goes through finish, which hands the result to the block once; destory then detaches the
 * provider and lets the fix go. A file-wide counter tracks how many fixes are between start and
 * destory.
 */
#include "services/geolocation/tg_location_helper.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/corelocation/cl_location_manager.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_date.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "services/geolocation/tg_location_server_manager.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TGLocationHelper)

namespace {

int& running()
{
    // Incremented in start and decremented in destory, so it returns to its earlier value only
    // after each started fix has finished.
    static int count = 0;
    return count;
}

}

void TGLocationHelper::defineMethods(objc::ClassBuilder<TGLocationHelper>& b)
{
    b.classMethod("getLocationTestAuthentication:withReslutBlock:", &TGLocationHelper::getLocationTestAuthentication);
}

void TGLocationHelper::getLocationTestAuthentication(bool test, ResultBlock block)
{
    VX_CHECK_MAIN_THREAD();
    int const status = corelocation::CLLocationManager::authorizationStatusOfDevice();
    bool const authorized = status == corelocation::kCLAuthorizationStatusAuthorizedAlways
        || status == corelocation::kCLAuthorizationStatusAuthorizedWhenInUse;
    if (test && !authorized) {
        if (block)
            block(nullptr, nullptr);
        return;
    }
    // This local reference ends with the function; m_keptAlive, set in start, keeps the fix alive
    // after that.
    auto fix = objc::make<TGLocationHelper>();
    fix->m_block = std::move(block);
    fix->start();
}

void TGLocationHelper::start()
{
    m_keptAlive = Ref<TGLocationHelper>(this);
    ++running();
    m_locationServer = TGLocationServerManager::getLocationServer();
    if (!m_locationServer) {
        // finish runs destory here too, which balances the increment above and drops the
        // self-reference before any timer exists.
        finish(nullptr, nullptr);
        return;
    }
    m_coorsTypeValue = m_locationServer->getDefalutCoorType();
    m_locationServer->setDelegate(Ref<NSObject>(this));
    // Keeps this fix while a synchronous failure finishes it inside the call.
    Ref<TGLocationHelper> self(this);
    m_locationServer->startLocation(true);
    if (m_finished)
        return;
    // The weak capture lets a fix that has already finished and been released ignore a late timer.
    m_timeoutTimer = dispatch::Timer::oneShot(kTimeLimitSeconds, [weak = Weak<TGLocationHelper>(this)] {
        if (auto alive = weak.lock())
            alive->timeoutTimer();
    });
}

void TGLocationHelper::timeoutTimer() { finish(nullptr, nullptr); }

void TGLocationHelper::didUpdateLocations(Ref<TGLocationServer>, Ref<foundation::NSArray> locations, Ref<TGLocationAddress>)
{
    VX_CHECK_MAIN_THREAD();
    Ref<foundation::NSDictionary> result;
    if (auto first = locations ? objc::ref_cast<corelocation::CLLocation>(locations->firstObject()) : nullptr) {
        // Milliseconds since 1970, e.g. 1.5 s becomes 1500.0.
        double const ts = foundation::NSDate::date()->timeIntervalSince1970() * 1000.0;
        result = objc::ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value::dictionary({
            { "lat", first->latitude() },
            { "lon", first->longitude() },
            { "accuracy", std::max(first->verticalAccuracy(), first->horizontalAccuracy()) },
            { "type", m_coorsTypeValue },
            { "ts", ts },
        })));
    }
    finish(std::move(result), nullptr);
}

void TGLocationHelper::didFailWithError(Ref<TGLocationServer>, Ref<foundation::NSError> error) { finish(nullptr, std::move(error)); }

void TGLocationHelper::finish(Ref<foundation::NSDictionary> result, Ref<foundation::NSError> error)
{
    VX_CHECK_MAIN_THREAD();
    if (m_finished)
        return;
    m_finished = true;
    // Taken out before the call, so a second finish or the later destory finds no block to run.
    auto block = std::move(m_block);
    m_block = nullptr;
    m_timeoutTimer.invalidate();
    if (block)
        block(std::move(result), std::move(error));
    destory();
}

void TGLocationHelper::destory()
{
    m_block = nullptr;
    m_timeoutTimer.invalidate();
    if (m_locationServer) {
        m_locationServer->setDelegate(nullptr);
        m_locationServer->stopLocation();
    }
    --running();
    // Last: the fix may go with it.
    auto kept = std::move(m_keptAlive);
}

int TGLocationHelper::runningCount() { return running(); }
