#pragma once

// Our own sample share provider, for tests and the host's simulated device: it reaches no
// service. It records each authorization and send (with its message) and answers as its
// behaviour says: success, a failure with a code, or never, each `after` seconds on the main
// loop's clock. Its login view (getAuthorizeControl) posts loaded at once, then authenticated
// or an error as the authorization behaviour says. Only tests and the host register it
// (registerShareSampleClasses), under the feature list's "Share" entry; it takes the service
// type it is listed under.
//
// Threading: main thread. Behaviours and records are process-wide (a stand-in reset clears
// them).

#include "platform/foundation/value.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_share.h"

#include <cstdint>
#include <string>
#include <vector>

struct ShareSampleBehaviour {
    enum class Answer { Success, Fail, Never };
    bool authorized { false };
    // The service says it uses its provider's own application.
    bool nativeClient { false };
    Answer authorize { Answer::Success };
    std::int64_t authorizeCode { 0 };
    Answer send { Answer::Success };
    std::int64_t sendCode { 0 };
    double after { 0.2 };
};

struct ShareSampleRecord {
    std::string type;
    // "authorize" or "send".
    std::string operation;
    // The message of a send, as a dictionary of its fields.
    foundation::Value payload {};
};

class TGShareSample : public TGShare {
    OBJC_CLASS(TGShareSample, TGShare)
public:
    static void defineMethods(objc::ClassBuilder<TGShareSample>&) { }

    TGShareSample() = default;

    void doInit() override;
    std::string getToken() override;
    bool cancelPrevAuthorize() override;
    bool authorizeWithURL(std::string url, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure) override;
    bool send(Ref<TGShareMessage> message, Ref<NSObject> delegate, std::string onSuccess, std::string onFailure) override;
    Ref<TGAuthorizeView> getAuthorizeControl() override;
    using TGShare::send;
    using TGShare::authorizeWithURL;

    // Test face. Types are matched ignoring case; a type without a behaviour has the default.
    static void setBehaviour(std::string const& type, ShareSampleBehaviour behaviour);
    static ShareSampleBehaviour behaviourOf(std::string const& type);
    static std::vector<ShareSampleRecord> const& records();
    static void resetSamples();
    // A message's fields as a dictionary (what records keep).
    static foundation::Value describe(TGShareMessage const& message);

private:
    void answerLater(Ref<NSObject> delegate, ShareSampleBehaviour::Answer answer, std::int64_t code, std::string onSuccess,
        std::string onFailure);
};

// The sample's login view.
class TGShareSampleAuthorizeView : public TGAuthorizeView {
    OBJC_CLASS(TGShareSampleAuthorizeView, TGAuthorizeView)
public:
    static void defineMethods(objc::ClassBuilder<TGShareSampleAuthorizeView>&) { }

    TGShareSampleAuthorizeView() = default;
    explicit TGShareSampleAuthorizeView(ShareSampleBehaviour behaviour) : m_behaviour(behaviour) { }

    void loadAuthPage() override;

private:
    ShareSampleBehaviour m_behaviour;
};

void registerShareSampleClasses();
