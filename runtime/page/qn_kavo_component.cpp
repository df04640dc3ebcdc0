/*
 * Registers the creation hook and the kavoInstance property with the object runtime, and runs that
 * hook as the last step of the initializer.
 */
#include "runtime/page/qn_kavo_component.h"

#include "runtime/page/qn_kavo_instance.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

using foundation::NSArray;
using foundation::NSDictionary;

OBJC_DEFINE_CLASS(QNKavoComponent)

void QNKavoComponent::defineMethods(objc::ClassBuilder<QNKavoComponent>& b)
{
    b.method("onCreateComponentWithRef:type:styles:attributes:events:kavoInstance:", &QNKavoComponent::onCreateComponentWithRef);
    b.property("kavoInstance", &QNKavoComponent::kavoInstance);
}

Ref<WXComponent> QNKavoComponent::initWithRef(std::string const& ref, std::string const& type, Ref<NSDictionary> styles,
    Ref<NSDictionary> attributes, Ref<NSArray> events, Ref<QNKavoInstance> weexInstance)
{
    WXComponent::initWithRef(ref, type, styles, attributes, events, weexInstance);
    // The hook is sent through the object runtime and gets the styles, attributes and events as
    // the base initializer stored them, rather than the arguments passed in.
    objc::send(this, "onCreateComponentWithRef:type:styles:attributes:events:kavoInstance:", ref, type, this->styles(),
        this->attributes(), this->events(), weexInstance);
    return this;
}

void QNKavoComponent::onCreateComponentWithRef(std::string const&, std::string const&, Ref<NSDictionary>, Ref<NSDictionary>,
    Ref<NSArray>, Ref<QNKavoInstance>)
{
}
