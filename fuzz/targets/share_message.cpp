// A share call's message, whatever the page gives: made for a dictionary alone, with a scene
// and an interface the share sheet knows.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "services/share/tg_share_message.h"

VX_FUZZ_TARGET(share_message)
{
    auto dict = foundation::parseJson(fuzz::textOf(input));
    if (!dict)
        return;
    for (auto message : { TGShareMessage::msgWithDict(*dict), TGShareMessage::withPicturesChosen(*dict) }) {
        VX_FUZZ_CHECK(bool(message) == dict->isDictionary());
        if (!message)
            continue;
        VX_FUZZ_CHECK(message->scene() >= 0 && message->scene() <= 2);
        VX_FUZZ_CHECK(message->interface() >= 0 && message->interface() <= 2);
    }
}

VX_FUZZ_SEEDS(share_message)
{
    return {
        fuzz::bytesOf(R"({"type":"web","content":"hello","title":"t","href":"https://example.com","thumbs":["_www/a.png"],)"
                      R"("pictures":["_doc/p.jpg"],"extra":{"scene":"WXSceneSession"},"interface":"auto"})"),
        fuzz::bytesOf(R"({"type":"miniProgram","miniProgram":{"id":"gh","path":"/p","type":0,"webUrl":"u"}})"),
        fuzz::bytesOf(R"({"type":7,"pictures":"one"})"),
    };
}
