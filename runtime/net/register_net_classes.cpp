/*
 * Registers the image fetcher class and the HTTP request manager classes with the runtime's class
 * registry.
 */
#include "runtime/net/register_net_classes.h"

#include "platform/objc/registry.h"
#include "runtime/net/qn_af_http_request_operation_manager.h"
#include "runtime/net/tmb_core_image_fetcher.h"

namespace runtime::net {

void registerNetClasses()
{
    objc::registerClass<TMBCoreImageFetcher>();
    registerHTTPRequestOperationClasses();
}

}
