/*
 * Sends form-encoded POST requests and turns their JSON answers into boxed values. POST builds a
 * QNAFHTTPRequestOperation, a JTNetConnection that is its own delegate. begin stores the blocks,
 * makes the operation hold itself in m_self and starts it. The delegate methods record the status
 * and gather body bytes. When the connection ends, in success or failure, m_self is released and
 * at most one block is called, with the other cleared.
 */
#include "runtime/net/qn_af_http_request_operation_manager.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/coercion.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url_error.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/net/jt_net_connection.h"
#include "runtime/net/ns_http_url_response.h"
#include "runtime/paths/qn_url_encode.h"

OBJC_DEFINE_CLASS(QNAFHTTPRequestOperationManager)

namespace {

// 1 << 20 is 1,048,576 bytes, the bound each operation's connection gets through setMaxBodyLength.
constexpr std::int64_t kMaxAnswerLength = 1 << 20;

}

// One request: its connection's delegate, kept alive by itself until the connection ends.
class QNAFHTTPRequestOperation : public JTNetConnection {
    OBJC_CLASS(QNAFHTTPRequestOperation, JTNetConnection)
public:
    static void defineMethods(objc::ClassBuilder<QNAFHTTPRequestOperation>& b)
    {
        // The delegate selectors are bound to private members, so the connection reaches them by
        // message rather than by direct call.
        b.method("netConnection:didReceiveResponse:", &QNAFHTTPRequestOperation::didReceiveResponse);
        b.method("netConnection:didReceiveData:", &QNAFHTTPRequestOperation::didReceiveData);
        b.method("netConnectionFinished:", &QNAFHTTPRequestOperation::finished);
        b.method("netConnection:didFailWithError:", &QNAFHTTPRequestOperation::failed);
    }

    void begin(QNAFHTTPRequestOperationManager::Success success, QNAFHTTPRequestOperationManager::Failure failure)
    {
        m_success = std::move(success);
        m_failure = std::move(failure);
        // The self reference keeps the operation alive after POST's local is gone; it lasts until
        // finished or end moves it out.
        m_self = Ref<QNAFHTTPRequestOperation>(this);
        setDelegate(Ref<NSObject>(this));
        start();
    }

private:
    void didReceiveResponse(Ref<JTNetConnection>, Ref<NSHTTPURLResponse> response)
    {
        // A missing response leaves the status at 0, which finished then treats as a non-2xx
        // answer.
        m_status = response ? response->statusCode() : 0;
    }
    void didReceiveData(Ref<JTNetConnection>, Ref<foundation::NSData> data)
    {
        if (data)
            m_body.insert(m_body.end(), data->bytes().begin(), data->bytes().end());
    }
    void finished(Ref<JTNetConnection>)
    {
        auto badAnswer = [this] {
            return foundation::NSError::create(foundation::Error { NSURLErrorDomain,
                NSURLErrorBadServerResponse, "The server's answer is not JSON (status " + std::to_string(m_status) + ")" });
        };
        // Only 200 to 299 reach the JSON parse; a 304 or a 500 fails with
        // NSURLErrorBadServerResponse and a text carrying the status.
        if (m_status < 200 || m_status >= 300) {
            end(badAnswer());
            return;
        }
        auto parsed = foundation::parseJson(std::string_view(reinterpret_cast<char const*>(m_body.data()), m_body.size()));
        if (!parsed) {
            end(badAnswer());
            return;
        }
        // Moving m_self into a local keeps the operation alive while the block runs and releases
        // it when this method returns. Moving m_success out means it can run only once.
        auto self = std::move(m_self);
        if (auto success = std::move(m_success))
            success(self, foundation::box(*parsed));
        // Clearing the failure block after success keeps a later end from calling it.
        m_failure = nullptr;
    }
    void failed(Ref<JTNetConnection>, Ref<foundation::NSError> error) { end(std::move(error)); }

    void end(Ref<foundation::NSError> error)
    {
        // Same order as on success: the self reference and the other block are dropped, so only
        // the failure block can still run, and only once.
        auto self = std::move(m_self);
        m_success = nullptr;
        if (auto failure = std::move(m_failure))
            failure(self, std::move(error));
    }

    QNAFHTTPRequestOperationManager::Success m_success;
    QNAFHTTPRequestOperationManager::Failure m_failure;
    Ref<QNAFHTTPRequestOperation> m_self;
    long m_status { 0 };
    std::vector<std::uint8_t> m_body;
};

OBJC_DEFINE_CLASS(QNAFHTTPRequestOperation)

void QNAFHTTPRequestOperationManager::defineMethods(objc::ClassBuilder<QNAFHTTPRequestOperationManager>& b)
{
    b.classMethod("manager", &QNAFHTTPRequestOperationManager::manager);
    b.method("POST:parameters:success:failure:", &QNAFHTTPRequestOperationManager::POST);
}

void registerHTTPRequestOperationClasses()
{
    objc::registerClass<QNAFHTTPRequestOperationManager>();
    objc::registerClass<QNAFHTTPRequestOperation>();
}

Ref<QNAFHTTPRequestOperationManager> QNAFHTTPRequestOperationManager::manager()
{
    return objc::make<QNAFHTTPRequestOperationManager>();
}

std::string formBodyOfFields(foundation::Value::Dictionary const& fields)
{
    std::string body;
    for (auto const& [name, value] : fields) {
        // Values that are neither strings nor numbers are skipped without leaving an empty pair or
        // a stray '&'.
        if (!value.isString() && !value.isNumber())
            continue;
        // '&' goes only between pairs, so fields a and b give a=...&b=..., each side first passed
        // through URLEncodedStringEx.
        if (!body.empty())
            body += '&';
        body += URLEncodedStringEx(name);
        body += '=';
        body += URLEncodedStringEx(foundation::stringValue(value, ""));
    }
    return body;
}

void QNAFHTTPRequestOperationManager::POST(std::string URLString, Ref<foundation::NSDictionary> parameters, Success success,
    Failure failure)
{
    auto const fields = foundation::unbox(parameters);
    auto operation = objc::make<QNAFHTTPRequestOperation>();
    operation->setReqMethod("POST");
    operation->setReqUrl(std::move(URLString));
    // Parameters that do not unbox to a dictionary give an empty body.
    operation->setReqBody(formBodyOfFields(fields.isDictionary() ? fields.asDictionary() : foundation::Value::Dictionary {}));
    operation->setAllHTTPHeaderFields({ { "Content-Type", "application/x-www-form-urlencoded; charset=utf-8" },
        { "Accept", "application/json" } });
    operation->setMaxBodyLength(kMaxAnswerLength);
    // begin makes the operation hold itself, so the local reference may end here.
    operation->begin(std::move(success), std::move(failure));
}
