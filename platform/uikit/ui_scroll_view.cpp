#include "platform/uikit/ui_scroll_view.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIScrollView)

}
