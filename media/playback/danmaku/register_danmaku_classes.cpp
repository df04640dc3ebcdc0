/*
 * Registers the overlay library's classes first, then the comment model, cell and manager,
 * followed by their page-component subclasses, so each can be made from its class name. Each base
 * class is registered before the class derived from it.
 */
#include "media/playback/danmaku/register_danmaku_classes.h"

#include "media/playback/danmaku/demo_danmaku_cell.h"
#include "media/playback/danmaku/demo_danmaku_model.h"
#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/danmaku/wx_danmaku.h"
#include "platform/danmaku/register_danmaku_classes.h"
#include "platform/objc/registry.h"

namespace media {

void registerDanmakuClasses()
{
    danmaku::registerDanmakuClasses();
    objc::registerClass<DemoDanmakuModel>();
    objc::registerClass<DemoDanmakuCell>();
    objc::registerClass<H5DanmakuManager>();
    objc::registerClass<WXDemoDanmakuModel>();
    objc::registerClass<WXDemoDanmakuCell>();
    objc::registerClass<WXH5DanmakuManager>();
}

}
