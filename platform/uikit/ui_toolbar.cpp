#include "platform/uikit/ui_toolbar.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIToolbar)

}
