#pragma once

// The runtime's HTTP request manager: a POST of form fields whose answer is read as JSON. Each
// request is one JTNetConnection, kept until it ends; the manager itself need not be kept.
//
//   QNAFHTTPRequestOperationManager::manager()->POST(url, fields, onAnswer, onFailure);
//
// The body is the fields as "name=value" pairs joined by "&", each side percent-encoded
// (URLEncodedStringEx); strings go as they are, numbers and booleans as their text, other
// values are left out. A 2xx answer whose body parses as JSON reaches the success block with
// the parsed value boxed (a dictionary as NSDictionary); any other status, a body that is not
// JSON, and a failed transfer reach the failure block with an NSError (NSURLErrorDomain, or
// NSURLErrorBadServerResponse for the first two). Exactly one of them is called, on the main
// loop; the operation argument is the request's connection.
//
// Threading: main thread.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

#include <functional>
#include <string>

class QNAFHTTPRequestOperationManager : public NSObject {
    OBJC_CLASS(QNAFHTTPRequestOperationManager, NSObject)
public:
    using Success = std::function<void(Ref<NSObject> operation, Ref<NSObject> responseObject)>;
    using Failure = std::function<void(Ref<NSObject> operation, Ref<foundation::NSError> error)>;

    static void defineMethods(objc::ClassBuilder<QNAFHTTPRequestOperationManager>&);
    static Ref<QNAFHTTPRequestOperationManager> manager();

    // "POST:parameters:success:failure:". Bodies beyond 1 MiB fail the request.
    void POST(std::string URLString, Ref<foundation::NSDictionary> parameters, Success success, Failure failure);

    QNAFHTTPRequestOperationManager() = default;
};

// The manager and its requests' class.
void registerHTTPRequestOperationClasses();

// The form body of the fields, as POST sends it.
std::string formBodyOfFields(foundation::Value::Dictionary const& fields);
