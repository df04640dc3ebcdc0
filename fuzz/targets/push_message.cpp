// Push payloads: a remote message of any shape packages into a record of the five fields; and
// a payload's format text fills only "%@", "%n$@" and "%%", every other conversion kept as
// written. Arguments are markers that the format cannot hold, so where each landed shows.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "services/push/push_message_record.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string pushMarker(std::size_t index) { return "\x01" + std::to_string(index) + "\x02"; }

// What the format should give: an independent reading of the three conversions.
std::string filledFormat(std::string_view format, std::size_t argumentCount)
{
    std::string out;
    std::size_t next = 0;
    auto argument = [&](std::size_t index) { return index < argumentCount ? pushMarker(index) : std::string(); };
    std::size_t i = 0;
    while (i < format.size()) {
        auto rest = format.substr(i);
        if (rest.starts_with("%%")) {
            out += '%';
            i += 2;
        } else if (rest.starts_with("%@")) {
            out += argument(next++);
            i += 2;
        } else if (rest.starts_with('%')) {
            // A position of up to five significant digits (leading zeros aside), counted from 1.
            std::size_t digits = 1;
            while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
                ++digits;
            auto number = rest.substr(1, digits - 1);
            auto significant = number.substr(std::min(number.find_first_not_of('0'), number.size()));
            if (!significant.empty() && significant.size() <= 5 && rest.substr(digits).starts_with("$@")) {
                out += argument(std::stoul(std::string(significant)) - 1);
                i += digits + 2;
            } else {
                out += '%';
                i += 1;
            }
        } else {
            out += format[i++];
        }
    }
    return out;
}

}

VX_FUZZ_TARGET(push_message)
{
    auto text = fuzz::textOf(input);
    if (text.find('\x01') == text.npos) {
        foundation::Value::Array arguments;
        for (std::size_t i = 0; i < 3; ++i)
            arguments.push_back(pushMarker(i));
        VX_FUZZ_CHECK(services::push::stringWithFormat(text, arguments) == filledFormat(text, arguments.size()));
    }

    auto message = foundation::parseJson(text);
    if (!message)
        return;
    for (auto type : { "receive", "click" }) {
        auto packaged = services::push::packageApsMessage(*message, type);
        for (auto key : { "title", "content", "payload", "aps", "type" })
            VX_FUZZ_CHECK(packaged.record.asDictionary().contains(key));
        // A silent message is always a receive.
        VX_FUZZ_CHECK(packaged.record["type"] == foundation::Value(packaged.silent ? "receive" : type));
        if (services::push::kavopush20(*message))
            (void)services::push::buildForceNotificationPayload(packaged.record, *message);
        (void)services::push::withVersion2Aps(packaged.record);
    }
}

VX_FUZZ_SEEDS(push_message)
{
    return {
        fuzz::bytesOf(R"({"aps":{"alert":{"title":"T","body":"B"},"badge":1},"payload":"{\"a\":1}"})"),
        fuzz::bytesOf(R"({"aps":{"alert":{"loc-key":"GREETING","loc-args":["a",2,null]},"content-available":1}})"),
        fuzz::bytesOf(R"({"kavopush_version":"2","force_notification":true,"aps":{"kavopush_data":{"path":"/p"}}})"),
        fuzz::bytesOf("Hello %@ from %2$@ at 100%% and %s %d %0$@ %99999$@"),
    };
}
