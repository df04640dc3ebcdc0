#include "runtime/page/qn_kavo_module.h"

#include "runtime/page/qn_kavo_instance.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(QNKavoModule)

void QNKavoModule::defineMethods(objc::ClassBuilder<QNKavoModule>& b)
{
    b.property("kavoInstance", &QNKavoModule::kavoInstance);
    b.property("weexInstance", &QNKavoModule::weexInstance, &QNKavoModule::setWeexInstance);
}

QNKavoModule::~QNKavoModule() = default;

Ref<QNKavoInstance> QNKavoModule::kavoInstance() const
{
    return m_instance.lock();
}

void QNKavoModule::setWeexInstance(Ref<QNKavoInstance> instance)
{
    m_instance = instance;
}

void QNKavoModule::fireGlobalEvent(std::string const& name, foundation::Value::Array data) const
{
    auto params = ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value::dictionary({ { "data", std::move(data) } })));
    objc::send(kavoInstance(), "fireGlobalEvent:params:", name, params);
}
