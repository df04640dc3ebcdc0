/*
 * Reads the "device" entry's "login" section into a DeviceLogin. parseDeviceLogin requires exactly
 * one service and reads its keys, starting from the struct's defaults. parseLoginAnswer fills the
 * answer fields of that same DeviceLogin, and every error is made through the fail callback the
 * caller passes in.
 */
#include "host/device/app_device_login.h"

namespace runtime {

namespace {

using foundation::Value;

foundation::ErrorOr<void> parseLoginAnswer(Value const& value, DeviceLogin& login, DeviceEntryError fail)
{
    // "never" is the only string form allowed; every other answer is an object.
    if (value.isString() && value.asString() == "never") {
        login.login = DeviceLogin::Answer::never;
        return {};
    }
    if (!value.isDictionary())
        return fail("a \"login\" service's \"login\" is {\"answer\": {...}}, {\"fail\": code} or \"never\"");
    // Only one of "answer" and "fail" may appear. Once one is read, the other falls to the error
    // below. For example, {"answer": {...}, "fail": 3} fails naming "fail".
    bool answered = false;
    for (auto const& [key, item] : value.asDictionary()) {
        // An object holding only "after" keeps the default success answer.
        if (key == "after" && (item.isInt() || item.isDouble()) && item.asDouble() >= 0) {
            login.after = item.asDouble();
        } else if (key == "answer" && item.isDictionary() && !answered) {
            login.login = DeviceLogin::Answer::success;
            login.answer = item;
            answered = true;
        } else if (key == "fail" && item.isInt() && !answered) {
            login.login = DeviceLogin::Answer::fail;
            login.failCode = item.asInt();
            answered = true;
        } else {
            return fail("a \"login\" service's \"login\" has a bad \"" + key + "\"");
        }
    }
    return {};
}

}

foundation::ErrorOr<DeviceLogin> parseDeviceLogin(Value const& section, DeviceEntryError fail)
{
    // The section must hold only "services", and the list must hold exactly one service object.
    if (!section.isDictionary() || section.asDictionary().size() != 1 || !section["services"].isArray())
        return fail("\"login\" is an object with \"services\", a list");
    auto const& services = section["services"].asArray();
    if (services.size() != 1 || !services[0].isDictionary())
        return fail("\"login\" \"services\" holds one service object");
    DeviceLogin login;
    for (auto const& [key, item] : services[0].asDictionary()) {
        if (key == "id") {
            if (!item.isString() || item.asString().empty())
                return fail("a \"login\" service's \"id\" is a text");
            login.id = item.asString();
        } else if (key == "login") {
            if (auto parsed = parseLoginAnswer(item, login, fail); !parsed)
                return parsed.error();
        } else if (key == "userInfo") {
            if (!item.isDictionary())
                return fail("a \"login\" service's \"userInfo\" is an object");
            login.userInfo = item;
        } else {
            return fail("a \"login\" service has an unknown key \"" + key + "\"");
        }
    }
    return login;
}

}
