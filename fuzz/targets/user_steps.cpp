// The scripted user's steps (the device's "user" file, or --user): steps, or an error that
// names the step it could not read.
#include "fuzz/fuzz_target.h"
#include "host/user_steps.h"
#include "platform/foundation/json.h"

VX_FUZZ_TARGET(user_steps)
{
    auto steps = foundation::parseJson(fuzz::textOf(input));
    if (!steps)
        return;
    auto read = host::parseUserSteps(*steps);
    if (!read) {
        VX_FUZZ_CHECK(!steps->isArray() || read.error().message.starts_with("user step "));
        return;
    }
    VX_FUZZ_CHECK(read->size() == steps->size());
}

VX_FUZZ_SEEDS(user_steps)
{
    return {
        fuzz::bytesOf(R"([{"after":1,"until":"Allow","tap":"Allow","index":2},{"until":{"gone":"Loading*"},"timeout":3,)"
                      R"("longPress":[10,20],"seconds":1},{"swipe":[1,2,3,4],"seconds":0.3},{"until":{"prompt":"camera"},)"
                      R"("answer":"camera","with":"authorized"},{"screenshot":"a.png"},{"background":2},{"rotate":"landscapeLeft"},)"
                      R"({"tap":{"item":1,"section":0,"at":[-5,5]},"taps":2},{"until":{"printed":"done"},"say":"hi"}])"),
        fuzz::bytesOf(R"([{"tap":"x","index":0}])"),
    };
}
