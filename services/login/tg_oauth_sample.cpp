/*
 * Implements a login service whose answers are scripted by one process-wide OauthSampleBehaviour,
 * and which appends each call to a shared record list. initalize copies the behaviour and restores
 * any saved login. login and authorize answer after a delay through runAfter. A successful answer,
 * or a logout, marks the login for saving at the next background. The saved file lies under the
 * app's data path, sealed with the manifest's key setting.
 */
#include "services/login/tg_oauth_sample.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/plugin/main_thread_work.h"

#include <filesystem>

OBJC_DEFINE_CLASS(TGOauthSample)

namespace {

// Function-local statics are made on first use and shared by every sample instance.
OauthSampleBehaviour& sampleBehaviour()
{
    static OauthSampleBehaviour behaviour;
    return behaviour;
}

std::vector<OauthSampleRecord>& sampleRecords()
{
    static std::vector<OauthSampleRecord> records;
    return records;
}

// Missing params are recorded as an empty Value.
foundation::Value optionsValue(std::optional<foundation::Value::Dictionary> const& params)
{
    return params ? foundation::Value(*params) : foundation::Value();
}

}

void TGOauthSample::setBehaviour(OauthSampleBehaviour behaviour) { sampleBehaviour() = std::move(behaviour); }
OauthSampleBehaviour const& TGOauthSample::behaviour() { return sampleBehaviour(); }
std::vector<OauthSampleRecord> const& TGOauthSample::records() { return sampleRecords(); }

void TGOauthSample::resetSamples()
{
    sampleBehaviour() = {};
    sampleRecords().clear();
}

void TGOauthSample::initalize()
{
    TGOauth::initalize();
    // Each instance copies the shared behaviour here, so a setBehaviour call after this point does
    // not change its answers.
    m_behaviour = sampleBehaviour();
    setIdentify(m_behaviour.id);
    setNote("Our sample login service");
    // The key and path need appContext and identify, so this must come after setIdentify.
    if (auto saved = decodeSaveDict())
        m_login = std::move(*saved);
}

void TGOauthSample::login(std::string callbackId, std::optional<foundation::Value::Dictionary> params)
{
    sampleRecords().push_back({ identify(), "login", optionsValue(params) });
    answerLogin(std::move(callbackId));
}

bool TGOauthSample::authorize(std::string callbackId, std::optional<foundation::Value::Dictionary> params)
{
    sampleRecords().push_back({ identify(), "authorize", optionsValue(params) });
    answerLogin(std::move(callbackId));
    return true;
}

void TGOauthSample::answerLogin(std::string callbackId)
{
    // With Never, nothing is scheduled and the script never hears back.
    if (m_behaviour.login == OauthSampleBehaviour::Answer::Never)
        return;
    // callbackId is copied into the block, which receives the instance as self.
    runtime::runAfter(this, m_behaviour.after, [callbackId](TGOauthSample& self) {
        if (self.m_behaviour.login == OauthSampleBehaviour::Answer::Fail) {
            self.toErrorCallback(callbackId, self.m_behaviour.failCode);
            return;
        }
        // An answer that is not a dictionary logs in with an empty dictionary. For example, an
        // answer "ok" leaves m_login empty, so a later getUserInfo fails with -1001.
        self.m_login = self.m_behaviour.answer.isDictionary() ? self.m_behaviour.answer.asDictionary() : foundation::Value::Dictionary();
        self.setNeedToSaveFile(true);
        self.toSucessCallback(callbackId, self.m_login);
    });
}

void TGOauthSample::logout(std::string callbackId)
{
    sampleRecords().push_back({ identify(), "logout" });
    // The empty login is marked for saving, so the next background writes an empty dictionary over
    // the saved one.
    m_login = {};
    setNeedToSaveFile(true);
    toSucessCallback(callbackId, foundation::Value::Dictionary());
}

void TGOauthSample::getUserInfo(std::string callbackId)
{
    sampleRecords().push_back({ identify(), "getUserInfo" });
    // This fails unless there is a login and the scripted user info is a dictionary.
    if (m_login.empty() || !m_behaviour.userInfo.isDictionary()) {
        toErrorCallback(callbackId, kOauthErrorNotLoggedIn);
        return;
    }
    toSucessCallback(callbackId, m_behaviour.userInfo.asDictionary());
}

std::optional<bool> TGOauthSample::getCheckBoxState() { return m_behaviour.checkBox; }

std::optional<std::string> TGOauthSample::getAesKey()
{
    auto app = appContext();
    if (!app)
        return std::nullopt;
    // A missing or empty key setting gives nullopt, which stops both saving and restoring.
    auto const& key = app->manifest().settings[kKeySetting];
    if (!key.isString() || key.asString().empty())
        return std::nullopt;
    return key.asString();
}

std::optional<std::string> TGOauthSample::getSaveFilePath()
{
    auto app = appContext();
    if (!app)
        return std::nullopt;
    // For the id "demo" this gives <dataPath>/oauth/demo.dat.
    return (std::filesystem::path(app->appInfo()->dataPath()) / "oauth" / (identify() + ".dat")).string();
}

std::optional<foundation::Value::Dictionary> TGOauthSample::getSaveDict() { return m_login; }

void registerOauthSampleClasses()
{
    objc::registerClass<TGOauthSample>();
    // Registers resetSamples, so the shared behaviour and records are cleared through that hook.
    foundation::addStandInReset(&TGOauthSample::resetSamples);
}
