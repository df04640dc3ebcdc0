#pragma once

// The vendor's module base: a page-framework module created by name for one page instance,
// which it references weakly (kavoInstance is nil once the page is gone). Subclasses export
// methods with "wx_export_method_N" / "wx_export_method_sync_N" class methods (declared
// with export_method.h); asynchronous exports take their callback as a
// WXModuleKeepAliveCallback.
//
// Threading: the instance is set once, at creation, before any other use; after that every
// member is safe from any thread.

#include "runtime/page/module_callback.h"

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>

class QNKavoInstance;

class QNKavoModule : public NSObject {
    OBJC_CLASS(QNKavoModule, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNKavoModule>&);
    QNKavoModule() = default;
    ~QNKavoModule() override;

    Ref<QNKavoInstance> kavoInstance() const;
    Ref<QNKavoInstance> weexInstance() const { return kavoInstance(); }
    void setWeexInstance(Ref<QNKavoInstance>);

    // The page's global event `name` with {"data": data}, handed to kavoInstance as it is;
    // nothing once the page is gone.
    void fireGlobalEvent(std::string const& name, foundation::Value::Array data) const;

private:
    Weak<QNKavoInstance> m_instance;
};
