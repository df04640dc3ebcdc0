/*
 * Turns raw remote messages into the dictionary records that page listeners receive, and supplies
 * the readers those records need. packageApsMessage normalises a message, parsing JSON text into a
 * dictionary, and picks one of five shapes: silent aps, alert aps, ready-made record, other
 * dictionary, or text. buildForceNotificationPayload and withVersion2Aps then add the version-2
 * fields. stringWithFormat fills the main bundle's localized alert format with the message's
 * loc-args, and its output growth is bounded.
 */
#include "services/push/push_message_record.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/json.h"
#include "runtime/arguments/qn_json.h"
#include "runtime/constants/tmb_strings.h"

#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace services::push {

namespace {

using foundation::Value;

Value const kNull {};

std::string key(std::string_view name) { return std::string(name); }

// The message without its aps entry, or null when nothing else is left.
Value withoutAps(Value const& message)
{
    // Copies every top-level entry except aps, in the dictionary's own order.
    Value::Dictionary rest;
    for (auto const& [name, item] : message.asDictionary()) {
        if (name != g_tmb_string_aps)
            rest.set(name, item);
    }
    if (rest.empty())
        return Value();
    return Value(std::move(rest));
}

// As a text's integer value reads it: leading blanks, a sign and digits; 0 otherwise.
long long leadingInteger(std::string_view text)
{
    // Reads integers such as "  -12abc" as -12, "2.5" as 2 and "abc" as 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Digits stop being read once the value reaches 10^12, so a long run of digits is cut short
    // instead of overflowing long long.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1'000'000'000'000LL; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

bool isTwo(Value const& version)
{
    // Text goes through leadingInteger, so "2.0" and "2x" both count as 2.
    if (version.isString())
        return leadingInteger(version.asString()) == 2;
    if (version.isInt())
        return version.asInt() == 2;
    // A double is truncated, so 2.7 counts as 2; infinities and NaN are rejected before std::trunc
    // is applied.
    if (version.isDouble())
        return std::isfinite(version.asDouble()) && std::trunc(version.asDouble()) == 2;
    return false;
}

// As a value's boolean reading: true, a number other than 0, a text starting "Y", "T" or a
// digit other than 0.
bool isTrue(Value const& value)
{
    if (value.isBool())
        return value.asBool();
    if (value.isInt())
        return value.asInt() != 0;
    if (value.isDouble())
        return value.asDouble() != 0;
    if (value.isString()) {
        // Leading blanks, signs and zeros are skipped before the first character that decides the
        // result. "007" is true, "-0" and "" are false, "+1" and "yes" are true, and "no" is
        // false.
        for (char c : value.asString()) {
            if (std::isspace(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '0')
                continue;
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
    }
    return false;
}

std::string argumentText(Value const& argument)
{
    if (argument.isString())
        return argument.asString();
    // Booleans become "1" and "0", null becomes "<null>", and numbers, arrays and dictionaries
    // become their JSON text.
    if (argument.isBool())
        return argument.asBool() ? "1" : "0";
    if (argument.isNull())
        return "<null>";
    return foundation::writeJson(argument);
}

Value alertContent(Value const& alert)
{
    // A non-dictionary alert is used as it is, except that null becomes the empty text.
    if (!alert.isDictionary())
        return alert.isNull() ? Value("") : alert;
    // A text body wins over loc-key. A dictionary with neither a body nor a text loc-key is
    // returned whole as the content.
    if (alert[g_tmb_string_body].isString())
        return alert[g_tmb_string_body];
    auto const& locKey = alert["loc-key"];
    if (!locKey.isString())
        return alert;
    std::string const text = foundation::NSBundle::mainBundle()->localizedString(locKey.asString(), "");
    auto const& arguments = alert["loc-args"];
    // stringWithFormat runs only when loc-args is a non-empty array; otherwise the localized text
    // is used unchanged, including any "%@" it contains.
    if (arguments.isArray() && !arguments.asArray().empty())
        return Value(stringWithFormat(text, arguments.asArray()));
    return Value(text);
}

Value payloadOf(Value const& message)
{
    auto const& payload = message[g_tmb_string_payload];
    // A payload given as text is parsed, and a parsed dictionary replaces it. Text that does not
    // parse to a dictionary stays as the raw text.
    if (payload.isString()) {
        auto parsed = runtime::qn_JSONValue(payload.asString());
        if (parsed && parsed->isDictionary())
            return std::move(*parsed);
        return payload;
    }
    if (payload.isDictionary())
        return payload;
    // With no text or dictionary payload, the payload is everything in the message except aps, or
    // null when nothing else is left.
    return withoutAps(message);
}

Value record(Value title, Value content, Value payload, Value aps, std::string_view type)
{
    return Value::dictionary({
        { key(g_tmb_string_title), std::move(title) },
        { key(g_tmb_string_content), std::move(content) },
        { key(g_tmb_string_payload), std::move(payload) },
        { key(g_tmb_string_aps), std::move(aps) },
        { key(g_tmb_string_type), std::string(type) },
    });
}

}

std::string displayName()
{
    auto const name = foundation::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName");
    return name.isString() ? name.asString() : std::string();
}

PackagedMessage packageApsMessage(Value const& original, std::string_view type)
{
    // Works on a copy, so parsing JSON text never changes the caller's value.
    Value message = original;
    if (message.isString()) {
        auto parsed = runtime::qn_JSONValue(message.asString());
        if (parsed && parsed->isDictionary())
            message = std::move(*parsed);
    }
    if (message.isDictionary()) {
        auto const& aps = message[g_tmb_string_aps];
        if (aps.isDictionary()) {
            auto const& alert = aps[g_tmb_string_alert];
            bool const alertHasBody = alert.isDictionary() && alert.asDictionary().contains(g_tmb_string_body);
            // A silent message has an empty content, takes the receive type whatever type was
            // asked for, and carries every entry except aps as its payload.
            if (aps.asDictionary().contains("content-available") && !alertHasBody)
                return { record(displayName(), "", withoutAps(message), aps, g_tmb_string_receive), true };
            // Any other message with an aps dictionary is titled with the display name and takes
            // its content from the alert.
            return { record(displayName(), alertContent(alert), payloadOf(message), aps, type), false };
        }
        auto const& fields = message.asDictionary();
        // A message that already has title, content and payload is taken over field by field, with
        // aps set to null.
        if (fields.contains(g_tmb_string_title) && fields.contains(g_tmb_string_content) && fields.contains(g_tmb_string_payload))
            return { record(message[g_tmb_string_title], message[g_tmb_string_content], message[g_tmb_string_payload], Value(), type), false };
        // Any other dictionary becomes its own payload, with its JSON fragment text as the
        // content.
        return { record(displayName(), runtime::qn_JSONFragment(message), message, Value(), type), false };
    }
    if (message.isString())
        return { record(displayName(), message, message, Value(), type), false };
    // A value that is neither a dictionary nor text gives a record with empty title and content
    // and a null payload.
    return { record("", "", Value(), Value(), type), false };
}

Value buildForceNotificationPayload(Value const& record, Value const& message)
{
    static constexpr std::array<std::string_view, 8> kKeys { g_tmb_string_aps, g_tmb_string_content, g_tmb_string_type,
        g_tmb_string_title, g_tmb_string_kavopush_version, "force_notification", "path", g_tmb_string_payload };
    // A record that is not a dictionary starts from an empty one. Each of the eight keys is then
    // overwritten, and a key the message lacks becomes null even when the record had a value for
    // it.
    Value form = record.isDictionary() ? record : Value(Value::Dictionary());
    for (auto name : kKeys) {
        bool const has = message.isDictionary() && message.asDictionary().contains(name);
        form.mutableDictionary().set(key(name), has ? message[name] : Value());
    }
    return form;
}

bool kavopush20(Value const& message)
{
    return message.isDictionary() && isTwo(message[g_tmb_string_kavopush_version]);
}

bool kavopush20ForceNotification(Value const& message)
{
    if (!message.isDictionary())
        return false;
    auto const& version = message[g_tmb_string_kavopush_version];
    // Unlike kavopush20, a number is first written out as JSON text and then read by
    // leadingInteger. For example, 2.9 becomes "2.9" and then 2, while a boolean or a dictionary
    // reads as "" and so as 0.
    std::string const text = version.isString() ? version.asString() : (version.isNumber() ? argumentText(version) : "");
    return leadingInteger(text) == 2 && isTrue(message["force_notification"]);
}

Value withVersion2Aps(Value const& original)
{
    auto const& aps = original[g_tmb_string_aps];
    // The record's own version does not matter; only a version-2 value inside its aps dictionary
    // triggers the rewrite.
    if (!aps.isDictionary() || !kavopush20(aps))
        return original;
    Value changed = original;
    auto& fields = changed.mutableDictionary();
    fields.set(key(g_tmb_string_kavopush_version), aps[g_tmb_string_kavopush_version]);
    auto const& data = aps[g_tmb_string_kavopush_data];
    // Without a kavopush_data dictionary, only the version is copied up and aps keeps its entries.
    // With one, aps loses both the version and the data entries.
    if (data.isDictionary()) {
        fields.set("force_notification", data["force_notification"]);
        fields.set("path", data["path"]);
        Value::Dictionary rest;
        for (auto const& [name, item] : aps.asDictionary()) {
            if (name != g_tmb_string_kavopush_version && name != g_tmb_string_kavopush_data)
                rest.set(name, item);
        }
        fields.set(key(g_tmb_string_aps), Value(std::move(rest)));
    }
    return changed;
}

std::string formatObject(Value const& value)
{
    if (value.isString())
        return value.asString();
    if (value.isDictionary())
        return foundation::writeJson(value);
    return {};
}

std::optional<Value> jsonStringToObject(Value const& value)
{
    if (!value.isString())
        return std::nullopt;
    return runtime::qn_JSONValue(value.asString());
}

std::string stringWithFormat(std::string_view format, Value::Array const& arguments)
{
    std::vector<std::string> texts;
    std::size_t given = format.size();
    for (auto const& each : arguments) {
        texts.push_back(argumentText(each));
        given += texts.back().size();
    }
    // A format may name one argument many times: the text stops at a small multiple of what
    // the payload brought, so it never grows as their product.
    std::size_t const bound = kFormattedTextGrowth * given;
    // bound is 4 times the format length plus the text length of every argument. For example, a
    // 10-character format with one 5-character argument allows at most 60 characters, however many
    // times "%1$@" appears.
    std::string out;
    bool full = false;
    auto const append = [&](std::string_view piece) {
        if (full)
            return;
        if (out.size() + piece.size() <= bound) {
            out += piece;
            return;
        }
        // Cut at a character's start, so the text stays UTF-8.
        std::size_t cut = bound - out.size();
        // piece[cut] is within range because cut is smaller than piece.size() here. Stepping back
        // over bytes of the form 10xxxxxx lands on the first byte of a character, so a multi-byte
        // character is never split.
        while (cut > 0 && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80)
            --cut;
        out += piece.substr(0, cut);
        full = true;
    };
    std::size_t next = 0;
    // Out-of-range indexes give the empty text. Positional references do not move next, so "%2$@
    // and %@" with the arguments "a" and "b" gives "b and a".
    auto const argument = [&](std::size_t index) { return index < texts.size() ? std::string_view(texts[index]) : std::string_view(); };
    for (std::size_t i = 0; i < format.size() && !full; ++i) {
        if (format[i] != '%') {
            append(format.substr(i, 1));
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            append("%");
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '@') {
            append(argument(next++));
            ++i;
            continue;
        }
        // "%n$@": the n-th argument, counted from 1.
        std::size_t j = i + 1;
        std::size_t position = 0;
        // Stops reading digits once position passes 10000, so a long digit run cannot overflow. An
        // index that large finds no argument and gives the empty text.
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && position < 10000)
            position = position * 10 + (format[j++] - '0');
        // "%0$@", and digits that are not followed by "$@", fall through to the next step.
        if (position > 0 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == '@') {
            append(argument(position - 1));
            i = j + 1;
            continue;
        }
        // An unmatched "%" is kept, and the loop then copies the characters after it one by one.
        // "%d" therefore stays "%d", and "%3x" stays "%3x".
        append("%");
    }
    return out;
}

}
