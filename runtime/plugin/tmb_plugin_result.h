#pragma once

// An asynchronous answer to a script: a status, a message and whether the callback stays
// registered for more answers. Its JSON text is what the page's bridge receives:
//   {"status": 1, "message": <message>, "keepCallback": false}
// A result is built and sent on one thread; it is not shared while being changed.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/web/page_result.h"

#include <cstdint>
#include <optional>
#include <string>

enum TMBPluginResultStatus : int {
    TMBPluginResultStatusOK = 1,
    TMBPluginResultStatusError = 2,
};

// The error message kind: {"code": code, "message": message}; without a message only the code.
struct TMBErrorObject {
    std::int64_t code { 0 };
    std::optional<std::string> message;
};

class TMBPluginResult : public NSObject {
    OBJC_CLASS(TMBPluginResult, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBPluginResult>&);

    // The message may be any script value: a dictionary, an array, a string, a number
    // (integers, doubles and booleans stay what they are) or null for none. Stands for
    // resultWithStatus:messageAsDictionary:, ...AsArray:, ...AsString:, ...AsInt:, ...AsDouble:.
    static Ref<TMBPluginResult> resultWithStatus(TMBPluginResultStatus, foundation::Value message = {});
    // resultWithStatus:messageToErrorObject: and resultWithStatus:messageToErrorObject:withMessage:.
    static Ref<TMBPluginResult> resultWithStatus(TMBPluginResultStatus, TMBErrorObject);

    TMBPluginResult() = default;

    int status() const { return m_status; }
    foundation::Value const& message() const { return m_message; }
    bool keepCallback() const { return m_keepCallback; }
    // True for repeating events: the page's callback stays registered after this answer.
    void setKeepCallback(bool keep) { m_keepCallback = keep; }

    std::string toJSONString() const;

    // The message, a dictionary, holds under `key` the callback's text so far followed by
    // `added` (or `added` alone with `restart`); the page keeps that text, so only `added`
    // crosses (page_result.h). The message keeps its key order with an empty string in place.
    void setGrowingText(std::string key, runtime::TextPiece added, bool restart);
    // What the page receives; the text moves out of the result.
    runtime::PageResult takePageResult();

private:
    int m_status { TMBPluginResultStatusOK };
    foundation::Value m_message;
    bool m_keepCallback { false };
    std::optional<runtime::GrowingText> m_growingText;
};
