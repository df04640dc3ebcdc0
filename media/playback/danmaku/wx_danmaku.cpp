/*
 * Gives the page component's manager its own cell class and model through the two overrides that
 * H5DanmakuManager's setup and sendDanmaku call; everything else is inherited.
 */
#include "media/playback/danmaku/wx_danmaku.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(WXDemoDanmakuModel)
OBJC_DEFINE_CLASS(WXDemoDanmakuCell)
OBJC_DEFINE_CLASS(WXH5DanmakuManager)

objc::Class* WXH5DanmakuManager::cellClass() const
{
    return WXDemoDanmakuCell::staticClass();
}

Ref<DemoDanmakuModel> WXH5DanmakuManager::makeModel() const
{
    return objc::make<WXDemoDanmakuModel>(0);
}
