#include "services/share/tg_share_sample.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_color.h"
#include "runtime/plugin/main_thread_work.h"
#include "services/share/tg_js_request.h"
#include "services/share/tg_share_message.h"

#include <map>

OBJC_DEFINE_CLASS(TGShareSample)
OBJC_DEFINE_CLASS(TGShareSampleAuthorizeView)

namespace {

constexpr char kSampleErrorDomain[] = "TGShareSample";

// The function-local static is built on first use, and every sample instance shares it.
std::map<std::string, ShareSampleBehaviour>& sampleBehaviours()
{
    static std::map<std::string, ShareSampleBehaviour> behaviours;
    return behaviours;
}

std::vector<ShareSampleRecord>& sampleRecords()
{
    static std::vector<ShareSampleRecord> records;
    return records;
}

// Every sample failure uses the same domain; the code comes from the behaviour and also appears in
// the message text.
Ref<foundation::NSError> sampleError(std::int64_t code)
{
    return foundation::NSError::create(foundation::Error { kSampleErrorDomain, code, "The sample service failed (" + std::to_string(code) + ")" });
}

// Unset text leaves the key out instead of storing an empty value.
void putText(foundation::Value::Dictionary& into, char const* key, std::optional<std::string> const& text)
{
    if (text)
        into.set(key, *text);
}

}

void TGShareSample::setBehaviour(std::string const& type, ShareSampleBehaviour behaviour)
{
    // Keys are lower-cased here and in behaviourOf, so "Sample" and "sample" share one entry;
    // setting the same type again replaces its behaviour.
    sampleBehaviours()[foundation::asciiLowercased(type)] = behaviour;
}

ShareSampleBehaviour TGShareSample::behaviourOf(std::string const& type)
{
    auto const found = sampleBehaviours().find(foundation::asciiLowercased(type));
    // An unknown type gets a default-constructed behaviour: not authorized, and both authorize and
    // send succeed after 0.2 seconds.
    return found == sampleBehaviours().end() ? ShareSampleBehaviour {} : found->second;
}

std::vector<ShareSampleRecord> const& TGShareSample::records() { return sampleRecords(); }

void TGShareSample::resetSamples()
{
    sampleBehaviours().clear();
    sampleRecords().clear();
}

// Text fields and arrays appear only when present; type, scene and interface always have values,
// so they are always written.
foundation::Value TGShareSample::describe(TGShareMessage const& message)
{
    foundation::Value::Dictionary fields;
    putText(fields, "content", message.content());
    putText(fields, "title", message.title());
    putText(fields, "href", message.href());
    putText(fields, "media", message.media());
    if (!message.pictures().empty())
        fields.set("pictures", message.pictures());
    if (!message.thumbs().empty())
        fields.set("thumbs", message.thumbs());
    putText(fields, "sendPict", message.sendPict());
    putText(fields, "sendThumb", message.sendThumb());
    putText(fields, "latitude", message.latitude());
    putText(fields, "longitude", message.longitude());
    fields.set("type", message.msgType());
    fields.set("scene", message.scene());
    fields.set("interface", message.interface());
    return fields;
}

void TGShareSample::doInit()
{
    setNote("Our sample share service");
    // authenticated and nativeClient come from the behaviour at init time, but the answers look
    // the behaviour up again on each call.
    auto const behaviour = behaviourOf(type());
    setAuthenticated(behaviour.authorized);
    setNativeClient(behaviour.nativeClient);
}

// The token is empty unless authenticated; for type "wx" it is "sample-token-wx".
std::string TGShareSample::getToken() { return authenticated() ? "sample-token-" + type() : std::string(); }

bool TGShareSample::cancelPrevAuthorize() { return true; }

bool TGShareSample::authorizeWithURL(std::string, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure)
{
    // The record is written before any answer is scheduled, so a Never behaviour still leaves a
    // record.
    sampleRecords().push_back({ type(), "authorize" });
    auto const behaviour = behaviourOf(type());
    answerLater(std::move(delegate), behaviour.authorize, behaviour.authorizeCode, std::move(onSuccess), std::move(onFailure));
    return true;
}

bool TGShareSample::send(Ref<TGShareMessage> message, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure)
{
    // A null message is recorded with a default Value as its payload.
    sampleRecords().push_back({ type(), "send", message ? describe(*message) : foundation::Value() });
    auto const behaviour = behaviourOf(type());
    answerLater(std::move(delegate), behaviour.send, behaviour.sendCode, std::move(onSuccess), std::move(onFailure));
    return true;
}

void TGShareSample::answerLater(Ref<NSObject> delegate, ShareSampleBehaviour::Answer answer, std::int64_t code,
    std::string onSuccess, std::string onFailure)
{
    // With Never, no selector is ever sent, so the delegate gets no answer at all.
    if (answer == ShareSampleBehaviour::Answer::Never)
        return;
    // The delay is read from the behaviour current at call time.
    auto const after = behaviourOf(type()).after;
    // The request stays with the answer; the service is held weakly.
    runtime::runAfter(this, after, [delegate, answer, code, onSuccess, onFailure](TGShareSample&) {
        // Success sends the onSuccess selector with a null argument; failure sends onFailure with
        // an NSError that carries the behaviour's code.
        if (answer == ShareSampleBehaviour::Answer::Success)
            objc::send(delegate, objc::Sel(onSuccess), Ref<NSObject>());
        else
            objc::send(delegate, objc::Sel(onFailure), Ref<NSObject>(sampleError(code)));
    });
}

Ref<TGAuthorizeView> TGShareSample::getAuthorizeControl()
{
    // The view gets a copy of the behaviour, so a later setBehaviour does not change a view that
    // is already made.
    auto view = objc::make<TGShareSampleAuthorizeView>(behaviourOf(type()));
    view->setBackgroundColor(uikit::UIColor::whiteColor());
    return view;
}

void TGShareSampleAuthorizeView::loadAuthPage()
{
    // The loaded event is always scheduled, even when the authorization answer is Never.
    runtime::runLater(this, [](TGShareSampleAuthorizeView& self) { self.postOnloadedEvt(); });
    auto const behaviour = m_behaviour;
    if (behaviour.authorize == ShareSampleBehaviour::Answer::Never)
        return;
    runtime::runAfter(this, behaviour.after, [behaviour](TGShareSampleAuthorizeView& self) {
        if (behaviour.authorize == ShareSampleBehaviour::Answer::Success)
            self.postOnauthenticatedEvt();
        else
            self.postOnErrorEvt(sampleError(behaviour.authorizeCode));
    });
}

void registerShareSampleClasses()
{
    objc::registerClass<TGShareSample>();
    objc::registerClass<TGShareSampleAuthorizeView>();
    foundation::addStandInReset(&TGShareSample::resetSamples);
}
