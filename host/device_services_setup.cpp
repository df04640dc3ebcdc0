/*
 * Sets up the sample share providers and the sample speech engine from the device entry. Each
 * section registers its sample classes, gives them their configured answers or script, and adds
 * them to the app feature list under "Share" or "Speech". The two sections are independent, and
 * each is handled only when it is present.
 */
#include "host/device_services_setup.h"

#include "runtime/app/tmb_feature_list.h"
#include "services/share/tg_share_sample.h"
#include "services/speech/tg_speech_sample.h"

namespace host {

namespace {

ShareSampleBehaviour::Answer sampleAnswer(runtime::DeviceShareService::Answer answer)
{
    switch (answer) {
    case runtime::DeviceShareService::Answer::success:
        return ShareSampleBehaviour::Answer::Success;
    case runtime::DeviceShareService::Answer::fail:
        return ShareSampleBehaviour::Answer::Fail;
    case runtime::DeviceShareService::Answer::never:
        break;
    }
    // Reached for never and for any value that no case matches, so the fallback answer is Never.
    return ShareSampleBehaviour::Answer::Never;
}

SpeechSampleStep::Kind sampleKind(runtime::DeviceSpeechStep::Kind kind)
{
    using Kind = runtime::DeviceSpeechStep::Kind;
    switch (kind) {
    case Kind::partial:
        return SpeechSampleStep::Kind::Partial;
    case Kind::final:
        return SpeechSampleStep::Kind::Final;
    case Kind::volume:
        return SpeechSampleStep::Kind::Volume;
    case Kind::error:
        return SpeechSampleStep::Kind::Error;
    case Kind::end:
        break;
    }
    // Reached for end and for any value that no case matches, so the fallback kind is End.
    return SpeechSampleStep::Kind::End;
}

}

void setUpDeviceServices(runtime::AppDeviceEntry const& entry)
{
    if (entry.share) {
        registerShareSampleClasses();
        foundation::Value::Dictionary listed;
        for (auto const& service : entry.share->services) {
            TGShareSample::setBehaviour(service.id, {
                .authorized = service.authorized,
                .authorize = sampleAnswer(service.authorize),
                .authorizeCode = service.authorizeCode,
                .send = sampleAnswer(service.send),
                .sendCode = service.sendCode,
                .after = service.after,
            });
            // Every service id is listed against the same sample class name, and the class tells
            // the services apart by the id given to setBehaviour.
            listed.set(service.id, "TGShareSample");
        }
        TMBFeatureList::addDeviceExtends("Share", listed);
    }
    if (entry.speech) {
        registerSpeechSampleClasses();
        std::vector<SpeechSampleStep> script;
        for (auto const& step : entry.speech->script)
            script.push_back({ step.at, sampleKind(step.kind), step.text, step.number });
        TGSpeechSample::setScript(std::move(script));
        // Speech lists a single engine, named by the section, against the sample class.
        TMBFeatureList::addDeviceExtends("Speech", { { entry.speech->engine, "TGSpeechSample" } });
    }
}

}
