#include "services/push/tg_push.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGPush)

void TGPush::defineMethods(objc::ClassBuilder<TGPush>&) { }

int TGPush::authorizeStatus() { return TGAuthorizeStatusAuthorized; }
