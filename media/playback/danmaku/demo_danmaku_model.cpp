/*
 * Exposes the comment model's four fields under their property names, so they can be reached by
 * name. Each field is read through its getter and written through its setter.
 */
#include "media/playback/danmaku/demo_danmaku_model.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(DemoDanmakuModel)

void DemoDanmakuModel::defineMethods(objc::ClassBuilder<DemoDanmakuModel>& b)
{
    b.property("selfFlag", &DemoDanmakuModel::selfFlag, &DemoDanmakuModel::setSelfFlag);
    b.property("text", &DemoDanmakuModel::text, &DemoDanmakuModel::setText);
    b.property("textColor", &DemoDanmakuModel::textColor, &DemoDanmakuModel::setTextColor);
    b.property("textFont", &DemoDanmakuModel::textFont, &DemoDanmakuModel::setTextFont);
}
