/*
 * Reads the "device" entry's "payment" section into a DevicePayment, starting from its defaults
 * and refusing unknown keys. "orders" holds nested sections, each parsed by parseDevicePayment
 * itself under the same rules. The "orders" and "reopen" lists both go through parseEach, which
 * stops at the first bad entry. Every error is made through the fail callback the caller passes
 * in.
 */
#include "host/device/app_device_payment.h"

#include <algorithm>

namespace runtime {

using foundation::Value;

namespace {

bool isCount(Value const& value)
{
    // True only for whole numbers from zero up, with booleans excluded. The round trip through
    // size_t drops any fraction: 2.5 becomes 2 and then 2.0, which differs from 2.5, so 2.5 is
    // refused.
    return value.isNumber() && !value.isBool() && value.asDouble() >= 0 && value.asDouble() == static_cast<double>(static_cast<std::size_t>(value.asDouble()));
}

// Each entry of the list through `parse`, in order; the first refusal stops it.
template<class T, class Parse>
foundation::ErrorOr<void> parseEach(Value const& list, Parse const& parse, std::vector<T>& into)
{
    // Entries parsed before a refusal stay in into, but the refusal still fails the whole section.
    for (auto const& entry : list.asArray()) {
        auto parsed = parse(entry);
        if (!parsed)
            return parsed.error();
        into.push_back(std::move(*parsed));
    }
    return {};
}

foundation::ErrorOr<DevicePayment::Reopen> parseReopen(Value const& item, DeviceEntryError const& fail)
{
    auto const& after = item["after"];
    auto const& of = item["of"];
    auto const& set = item["set"];
    // "set" may be left out, but if given it is an object whose values are all text.
    bool const setsTexts = set.isNull()
        || (set.isDictionary() && std::ranges::all_of(set.asDictionary(), [](auto const& entry) { return entry.second.isString(); }));
    if (!item.isDictionary() || (!after.isNull() && (!after.isNumber() || after.isBool() || after.asDouble() < 0))
        || (!of.isNull() && !isCount(of)) || !setsTexts)
        return fail("\"payment\" \"reopen\" is {\"after\": seconds, \"of\": an order from 1, \"set\": {key: text}}");
    DevicePayment::Reopen reopen;
    // When "after" or "of" is left out, it becomes 0.
    reopen.after = after.isNull() ? 0 : after.asDouble();
    reopen.of = of.isNull() ? 0 : static_cast<std::size_t>(of.asDouble());
    if (set.isDictionary())
        reopen.set = set.asDictionary();
    return reopen;
}

}

foundation::ErrorOr<DevicePayment> parseDevicePayment(Value const& section, DeviceEntryError fail)
{
    if (!section.isDictionary())
        return fail("\"payment\" is an object");
    DevicePayment payment;
    for (auto const& [key, item] : section.asDictionary()) {
        if (key == "result") {
            // The result object is kept whole; only its "resultStatus" must be text.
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
            // "none" is stored as empty text, which means no signing.
            payment.signWith = name == "none" ? std::string() : name;
        } else if (key == "orders") {
            if (!item.isArray())
                return fail("\"payment\" \"orders\" is an array of sections");
            // Each order is a full payment section, checked with the same rules.
            if (auto parsed = parseEach(item, [&](Value const& order) { return parseDevicePayment(order, fail); }, payment.orders); !parsed)
                return parsed.error();
        } else if (key == "reopen") {
            if (!item.isArray())
                return fail("\"payment\" \"reopen\" is an array");
            if (auto parsed = parseEach(item, [&](Value const& each) { return parseReopen(each, fail); }, payment.reopen); !parsed)
                return parsed.error();
        } else {
            return fail("\"payment\" has an unknown key \"" + key + "\"");
        }
    }
    return payment;
}

}
