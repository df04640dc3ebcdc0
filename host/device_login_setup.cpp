/*
 * Without a "login" section nothing is registered. Otherwise the sample OAuth classes are
 * registered and the section is copied into the sample's behaviour.
 */
#include "host/device_login_setup.h"

#include "runtime/app/tmb_feature_list.h"
#include "services/login/tg_oauth_sample.h"

namespace host {

void setUpDeviceLogin(runtime::AppDeviceEntry const& entry)
{
    if (!entry.login)
        return;
    auto const& login = *entry.login;
    registerOauthSampleClasses();
    OauthSampleBehaviour behaviour;
    behaviour.id = login.id;
    // Any answer other than success or fail maps to Never.
    behaviour.login = login.login == runtime::DeviceLogin::Answer::success ? OauthSampleBehaviour::Answer::Success
        : login.login == runtime::DeviceLogin::Answer::fail                 ? OauthSampleBehaviour::Answer::Fail
                                                                            : OauthSampleBehaviour::Answer::Never;
    behaviour.answer = login.answer;
    behaviour.failCode = login.failCode;
    behaviour.userInfo = login.userInfo;
    behaviour.after = login.after;
    TGOauthSample::setBehaviour(std::move(behaviour));
    // The sample is listed under the section's id in the "OAuth" feature.
    TMBFeatureList::addDeviceExtends("OAuth", { { login.id, "TGOauthSample" } });
}

}
