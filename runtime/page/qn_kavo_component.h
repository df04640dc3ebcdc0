#pragma once

// The vendor's component base. Creation ends with the vendor's hook
// onCreateComponentWithRef:type:styles:attributes:events:kavoInstance:, sent after the base
// initializer has stored the element; the base hook does nothing, overrides call it first.
// Everything else, threading and lifetime included, is as for WXComponent.

#include "runtime/page/wx_component.h"

class QNKavoComponent : public WXComponent {
    OBJC_CLASS(QNKavoComponent, WXComponent)
public:
    static void defineMethods(objc::ClassBuilder<QNKavoComponent>&);
    QNKavoComponent() = default;

    Ref<WXComponent> initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance) override;

    virtual void onCreateComponentWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> kavoInstance);

    Ref<QNKavoInstance> kavoInstance() const { return weexInstance(); }
};
