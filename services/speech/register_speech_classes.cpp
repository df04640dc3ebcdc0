/*
 * Registers the speech engine base class and the speech plugin class with the object runtime.
 */
#include "services/speech/register_speech_classes.h"

#include "platform/objc/registry.h"
#include "services/speech/tg_speech.h"
#include "services/speech/tg_speech_imp.h"

namespace services {

void registerSpeechClasses()
{
    objc::registerClass<TGSpeechImp>();
    objc::registerClass<TGSpeech>();
}

}
