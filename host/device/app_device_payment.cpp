#include "host/device/app_device_payment.h"

namespace runtime {

using foundation::Value;

foundation::ErrorOr<DevicePayment> parseDevicePayment(Value const& section, DeviceEntryError fail)
{
    if (!section.isDictionary())
        return fail("\"payment\" is an object");
    DevicePayment payment;
    for (auto const& [key, item] : section.asDictionary()) {
        if (key == "result") {
            if (!item.isDictionary() || !item["resultStatus"].isString())
                return fail("\"payment\" \"result\" is an object with a \"resultStatus\" text");
            payment.result = item;
        } else if (key == "via") {
            auto const via = item.isString() ? item.asString() : std::string();
            if (via == "callback")
                payment.via = DevicePayment::Via::callback;
            else if (via == "url")
                payment.via = DevicePayment::Via::url;
            else if (via == "both")
                payment.via = DevicePayment::Via::both;
            else if (via == "never")
                payment.via = DevicePayment::Via::never;
            else
                return fail("\"payment\" \"via\" is \"callback\", \"url\", \"both\" or \"never\"");
        } else if (key == "after") {
            if (!item.isNumber() || item.isBool() || item.asDouble() < 0)
                return fail("\"payment\" \"after\" is seconds, not negative");
            payment.after = item.asDouble();
        } else if (key == "signWith") {
            auto const name = item.isString() ? item.asString() : std::string();
            if (name != "test" && name != "other" && name != "none")
                return fail("\"payment\" \"signWith\" is \"test\", \"other\" or \"none\"");
            payment.signWith = name == "none" ? std::string() : name;
        } else {
            return fail("\"payment\" has an unknown key \"" + key + "\"");
        }
    }
    return payment;
}

}
