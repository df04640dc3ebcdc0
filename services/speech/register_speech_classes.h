#pragma once

namespace services {

// The speech plugin and its engine frame. The sample engine registers apart
// (tg_speech_sample.h): only tests and the host carry it.
void registerSpeechClasses();

}
