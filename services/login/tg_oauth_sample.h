#pragma once

// Our own sample login provider, for tests and the host's simulated device: it reaches no
// service. It records each request and answers as its behaviour says, `after` seconds later
// on the main loop's clock: a login with its answer (kept as the saved login data), a failure
// with a code, or never. getUserInfo answers the behaviour's user information once logged in,
// else -1001; logout forgets the login. Its key text is the app's setting "loginSampleKey"
// (no setting: nothing is saved); its file lies in the app's data folder. Only tests and the
// host register it (registerOauthSampleClasses), under the feature list's "OAuth" entry.
//
// Threading: main thread. Behaviours and records are process-wide (a stand-in reset clears
// them).

#include "platform/foundation/value.h"
#include "services/login/tg_oauth.h"

#include <cstdint>
#include <string>
#include <vector>

struct OauthSampleBehaviour {
    enum class Answer { Success, Fail, Never };
    std::string id { "sample" };
    Answer login { Answer::Success };
    foundation::Value answer { foundation::Value::dictionary({ { "openid", "o1" }, { "access_token", "t1" } }) };
    std::int64_t failCode { 0 };
    foundation::Value userInfo { foundation::Value::dictionary({ { "nickname", "Sample" } }) };
    double after { 0.3 };
    std::optional<bool> checkBox {};
};

struct OauthSampleRecord {
    std::string id;
    // "login", "authorize", "logout", "getUserInfo".
    std::string operation;
    foundation::Value options {};
};

class TGOauthSample : public TGOauth {
    OBJC_CLASS(TGOauthSample, TGOauth)
public:
    static constexpr char kKeySetting[] = "loginSampleKey";

    static void defineMethods(objc::ClassBuilder<TGOauthSample>&) { }

    TGOauthSample() = default;

    void initalize() override;
    void login(std::string callbackId, std::optional<foundation::Value::Dictionary> params) override;
    bool authorize(std::string callbackId, std::optional<foundation::Value::Dictionary> params) override;
    void logout(std::string callbackId) override;
    void getUserInfo(std::string callbackId) override;
    std::optional<bool> getCheckBoxState() override;

    std::optional<std::string> getAesKey() override;
    std::optional<std::string> getSaveFilePath() override;
    std::optional<foundation::Value::Dictionary> getSaveDict() override;

    foundation::Value::Dictionary const& loginData() const { return m_login; }

    // Test face. The behaviour for services made from now on.
    static void setBehaviour(OauthSampleBehaviour behaviour);
    static OauthSampleBehaviour const& behaviour();
    static std::vector<OauthSampleRecord> const& records();
    static void resetSamples();

private:
    void answerLogin(std::string callbackId);

    OauthSampleBehaviour m_behaviour;
    foundation::Value::Dictionary m_login;
};

void registerOauthSampleClasses();
