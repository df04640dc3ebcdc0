#include "platform/objc/method.h"

#include "platform/objc/encoding.h"
#include "platform/objc/method_signature.h"

namespace objc {

Method::Method(Sel selector, std::string types, IMP imp, DirectEntry direct, std::shared_ptr<void const> keepAlive)
    : m_selector(selector)
    , m_types(std::move(types))
    , m_imp(imp)
    , m_direct(direct)
    , m_signature(MethodSignature::fromTypes(m_types))
    , m_keepAlive(std::move(keepAlive))
{
    // Signatures are shared per encoding, so most methods find theirs parsed already.
    m_abiTypes = m_signature ? m_signature->abiTypes() : objc::abiTypes(m_types);
}

}
