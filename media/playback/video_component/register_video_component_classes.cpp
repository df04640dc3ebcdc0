/*
 * Registers the video component's runtime pieces in order: the context-delegate protocol (created
 * on its first call), the context class, then the component class.
 */
#include "media/playback/video_component/register_video_component_classes.h"

#include "media/playback/video_component/tg_wx_video_component.h"
#include "media/playback/video_component/wx_h5_video_context.h"
#include "platform/objc/registry.h"

namespace media {

void registerVideoComponentClasses()
{
    WXH5VideoContextDelegateProtocol();
    objc::registerClass<WXH5VideoContext>();
    objc::registerClass<TGWXVideoComponent>();
}

}
