/*
 * Registers the video model and the media facts reader with the runtime's class registry.
 */
#include "runtime/media/register_media_service_classes.h"

#include "platform/objc/registry.h"
#include "runtime/media/qn_video_info_model.h"

namespace runtime::media {

void registerMediaServiceClasses()
{
    objc::registerClass<QNVideoInfoModel>();
    objc::registerClass<QNMediaFactsReader>();
}

}
