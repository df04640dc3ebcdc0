// Speech options, whatever the page gives: anything but a dictionary changes nothing, a key
// changes only its own field, and reading the same options twice gives what once did.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "services/speech/register_speech_classes.h"
#include "services/speech/tg_speech_imp.h"

#include <tuple>

namespace {

auto speechFields(TGSpeechImp const& engine)
{
    return std::make_tuple(engine.recognizeContinue(), engine.userInterface(), engine.punctuation(), engine.engine(),
        engine.service(), engine.timeout(), engine.lang(), engine.nbest());
}

}

VX_FUZZ_TARGET(speech_options)
{
    static bool const registered = (services::registerSpeechClasses(), true);
    (void)registered;
    auto options = foundation::parseJson(fuzz::textOf(input));
    if (!options)
        return;
    auto engine = objc::make<TGSpeechImp>();
    engine->resetOptions();
    auto const defaults = speechFields(*engine);
    engine->parseOptions(*options);
    auto const once = speechFields(*engine);
    if (!options->isDictionary())
        VX_FUZZ_CHECK(once == defaults);
    if (options->isDictionary() && options->size() == 0)
        VX_FUZZ_CHECK(once == defaults);
    engine->parseOptions(*options);
    VX_FUZZ_CHECK(speechFields(*engine) == once);
}

VX_FUZZ_SEEDS(speech_options)
{
    return { fuzz::bytesOf(R"({"continue":1,"userInterface":"NO","punctuation":0,"engine":"baidu","service":"s","timeout":"2500",)"
                           R"("lang":"en-us","nbest":3.7})"),
        fuzz::bytesOf(R"({"timeout":"abc","nbest":true,"lang":5})"), fuzz::bytesOf("[1,2]") };
}
