/*
 * Keeps the module's page instance as a weak reference and exposes it under both the kavoInstance
 * and weexInstance names. fireGlobalEvent wraps a module's data array as {"data": data} before
 * handing it to the instance.
 */
#include "runtime/page/qn_kavo_module.h"

#include "runtime/page/qn_kavo_instance.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(QNKavoModule)

void QNKavoModule::defineMethods(objc::ClassBuilder<QNKavoModule>& b)
{
    b.property("kavoInstance", &QNKavoModule::kavoInstance);
    b.property("weexInstance", &QNKavoModule::weexInstance, &QNKavoModule::setWeexInstance);
}

QNKavoModule::~QNKavoModule() = default;

Ref<QNKavoInstance> QNKavoModule::kavoInstance() const
{
    // Returns null once the instance is gone, so every caller checks the result first.
    return m_instance.lock();
}

void QNKavoModule::setWeexInstance(Ref<QNKavoInstance> instance)
{
    m_instance = instance;
}

void QNKavoModule::fireGlobalEvent(std::string const& name, foundation::Value::Array data) const
{
    if (auto instance = kavoInstance())
        instance->sendGlobalEvent(name, foundation::Value::dictionary({ { "data", std::move(data) } }));
}
