/*
 * Sends a form POST through the request manager, which is looked up by class name when the call is
 * made. The manager comes from its class method "manager", and the fields are boxed into an
 * NSDictionary. The POST's success and failure blocks are wrapped so that the caller's handlers
 * get an unboxed answer or the NSError. Both named calls are also listed, so a test can check them
 * against the module's classes.
 */
#include "runtime/net/http_form_post.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/named_call.h"

namespace runtime::net {

namespace {

constexpr char kRequestManager[] = "QNAFHTTPRequestOperationManager";

using PostSuccess = std::function<void(Ref<NSObject>, Ref<NSObject>)>;
using PostFailure = std::function<void(Ref<NSObject>, Ref<foundation::NSError>)>;

constexpr objc::NamedClassCall<Ref<NSObject>()> kManager { kRequestManager, "manager" };
constexpr objc::NamedInstanceCall<void(std::string, Ref<foundation::NSDictionary>, PostSuccess, PostFailure)> kPost {
    kRequestManager, "POST:parameters:success:failure:"
};

}

bool postForm(std::string const& url, foundation::Value::Dictionary const& fields, FormAnswerHandler onAnswer,
    FormFailureHandler onFailure)
{
    auto manager = kManager();
    if (!manager)
        return false;
    // The fields dictionary is boxed as a whole and cast back to an NSDictionary for the
    // parameters argument.
    auto parameters = objc::ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value(fields)));
    kPost(manager.get(), url, parameters,
        [onAnswer = std::move(onAnswer)](Ref<NSObject>, Ref<NSObject> answer) {
            if (onAnswer)
                onAnswer(foundation::unbox(answer));
        },
        [onFailure = std::move(onFailure)](Ref<NSObject>, Ref<foundation::NSError> error) {
            if (onFailure)
                onFailure(std::move(error));
        });
    return true;
}

std::vector<objc::NamedCall> httpFormPostCalls() { return { kManager.call(), kPost.call() }; }

}
