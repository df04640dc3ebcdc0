/*
 * Parses the device entry's "share" and "speech" sections into DeviceShare and DeviceSpeech.
 * parseDeviceShare passes each "services" item to parseService, which reads "authorize" and "send"
 * through answerOf. parseDeviceSpeech passes each "script" item to parseStep. Every error comes
 * from the caller's fail function, so the caller supplies the prefix naming the entry, and each
 * parser stops at the first bad key or value.
 */
#include "host/device/app_device_services.h"

#include <optional>
#include <utility>

namespace runtime {

namespace {

using foundation::Value;

// Takes an int or a double of at least 0, read through asDouble; 0.2 and 3 pass, while -1 and text
// fail.
bool isSeconds(Value const& value)
{
    return (value.isInt() || value.isDouble()) && value.asDouble() >= 0;
}

// "success", {"fail": code} or "never".
std::optional<std::pair<DeviceShareService::Answer, std::int64_t>> answerOf(Value const& value)
{
    using Answer = DeviceShareService::Answer;
    // For success and never the code is 0; for fail it is the given number, so {"fail": -3} gives
    // (fail, -3).
    if (value.isString() && value.asString() == "success")
        return std::pair { Answer::success, std::int64_t { 0 } };
    if (value.isString() && value.asString() == "never")
        return std::pair { Answer::never, std::int64_t { 0 } };
    // The object must hold exactly one key, so {"fail": 1, "x": 2} is rejected even though "fail"
    // is an int.
    if (value.isDictionary() && value.asDictionary().size() == 1 && value["fail"].isInt())
        return std::pair { Answer::fail, value["fail"].asInt() };
    return std::nullopt;
}

foundation::ErrorOr<DeviceShareService> parseService(Value const& value, DeviceEntryError fail)
{
    if (!value.isDictionary())
        return fail("\"share\" services are objects");
    DeviceShareService service;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "id") {
            if (!item.isString() || item.asString().empty())
                return fail("a \"share\" service's \"id\" is a text");
            service.id = item.asString();
        } else if (key == "authorized") {
            if (!item.isBool())
                return fail("a \"share\" service's \"authorized\" is true or false");
            service.authorized = item.asBool();
        } else if (key == "authorize" || key == "send") {
            // Each answer writes both the Answer field and its code field, so the stored code is 0
            // unless the answer is fail.
            auto answer = answerOf(item);
            if (!answer)
                return fail("a \"share\" service's \"" + key + "\" is \"success\", {\"fail\": code} or \"never\"");
            (key == "authorize" ? service.authorize : service.send) = answer->first;
            (key == "authorize" ? service.authorizeCode : service.sendCode) = answer->second;
        } else if (key == "after") {
            if (!isSeconds(item))
                return fail("a \"share\" service's \"after\" is a number of seconds");
            service.after = item.asDouble();
        } else {
            return fail("a \"share\" service has an unknown key \"" + key + "\"");
        }
    }
    // The id is checked after the loop because key order is free; empty ids were already rejected
    // inside the loop.
    if (service.id.empty())
        return fail("a \"share\" service needs an \"id\"");
    return service;
}

foundation::ErrorOr<DeviceSpeechStep> parseStep(Value const& value, DeviceEntryError fail)
{
    // "at" is checked before anything else, so a step without a valid "at" fails with this message
    // whatever else it holds.
    if (!value.isDictionary() || !isSeconds(value["at"]))
        return fail("a \"speech\" step is an object with \"at\", a number of seconds");
    DeviceSpeechStep step { .at = value["at"].asDouble() };
    // Counts the keys other than "at". Exactly one is allowed: {"at": 1, "partial": "a", "final":
    // "b"} counts 2 and fails, and {"at": 1} counts 0 and fails.
    int reports = 0;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "at")
            continue;
        ++reports;
        if ((key == "partial" || key == "final") && item.isString()) {
            step.kind = key == "partial" ? DeviceSpeechStep::Kind::partial : DeviceSpeechStep::Kind::final;
            step.text = item.asString();
        } else if ((key == "volume" || key == "error") && item.isInt()) {
            step.kind = key == "volume" ? DeviceSpeechStep::Kind::volume : DeviceSpeechStep::Kind::error;
            step.number = item.asInt();
        } else if (key == "end" && item.isBool() && item.asBool()) {
            step.kind = DeviceSpeechStep::Kind::end;
        } else {
            return fail("a \"speech\" step's \"" + key + "\" is not a \"partial\" or \"final\" text, a \"volume\" or "
                        "\"error\" number or \"end\": true");
        }
    }
    if (reports != 1)
        return fail("a \"speech\" step reports one thing");
    return step;
}

}

foundation::ErrorOr<DeviceShare> parseDeviceShare(Value const& section, DeviceEntryError fail)
{
    if (!section.isDictionary())
        return fail("\"share\" is an object");
    DeviceShare share;
    for (auto const& [key, item] : section.asDictionary()) {
        // "services" is the only key allowed; a section without it gives an empty list of
        // services.
        if (key != "services")
            return fail("\"share\" has an unknown key \"" + key + "\"");
        if (!item.isArray())
            return fail("\"share\" \"services\" is a list");
        for (auto const& entry : item.asArray()) {
            auto service = parseService(entry, fail);
            if (!service)
                return service.error();
            share.services.push_back(std::move(*service));
        }
    }
    return share;
}

foundation::ErrorOr<DeviceSpeech> parseDeviceSpeech(Value const& section, DeviceEntryError fail)
{
    if (!section.isDictionary())
        return fail("\"speech\" is an object");
    DeviceSpeech speech;
    for (auto const& [key, item] : section.asDictionary()) {
        // If "engine" is absent, DeviceSpeech's default engine name is kept.
        if (key == "engine") {
            if (!item.isString() || item.asString().empty())
                return fail("\"speech\" \"engine\" is a text");
            speech.engine = item.asString();
        } else if (key == "script") {
            if (!item.isArray())
                return fail("\"speech\" \"script\" is a list");
            // Steps keep their list order; their "at" times are neither sorted nor compared with
            // each other.
            for (auto const& entry : item.asArray()) {
                auto step = parseStep(entry, fail);
                if (!step)
                    return step.error();
                speech.script.push_back(std::move(*step));
            }
        } else {
            return fail("\"speech\" has an unknown key \"" + key + "\"");
        }
    }
    return speech;
}

}
