#pragma once

// The network module's front for a form POST with a JSON answer: the runtime's HTTP request
// manager (QNAFHTTPRequestOperationManager, runtime/net/qn_af_http_request_operation_manager.h),
// reached by class name, so the module loads with the first request.
//
// Threading: main thread; one of the two handlers runs later on the main loop.

#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"

#include <functional>
#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace runtime::net {

using FormAnswerHandler = std::function<void(foundation::Value answer)>;
using FormFailureHandler = std::function<void(Ref<foundation::NSError> error)>;

// False, with nothing sent, when the manager cannot be found.
bool postForm(std::string const& url, foundation::Value::Dictionary const& fields, FormAnswerHandler onAnswer,
    FormFailureHandler onFailure);

// Every call postForm makes, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> httpFormPostCalls();

}
