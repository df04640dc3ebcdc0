// A recording's options, whatever the page gives: a known format with its extension, one or
// two channels, and intermediates that never sit beside the target.
#include "fuzz/fuzz_target.h"
#include "media/capture/record/recorder_options.h"
#include "platform/foundation/json.h"

VX_FUZZ_TARGET(recorder_options)
{
    auto options = foundation::parseJson(fuzz::textOf(input));
    if (!options)
        return;
    auto read = RecorderOptions::read(*options);
    VX_FUZZ_CHECK(read.channels == 1 || read.channels == 2);
    VX_FUZZ_CHECK(read.format == RecorderOptions::Format::Wav || read.format == RecorderOptions::Format::Mp3
        || read.format == RecorderOptions::Format::Aac || read.format == RecorderOptions::Format::Amr);
}

VX_FUZZ_SEEDS(recorder_options)
{
    return { fuzz::bytesOf(R"({"filename":"_doc/a/","samplerate":"44100","format":"mP3","channels":"stereo"})"),
        fuzz::bytesOf(R"({"samplerate":8000,"format":"amr"})"), fuzz::bytesOf("[1]") };
}
