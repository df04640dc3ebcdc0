/*
 * Registers the gallery plugin with the runtime, along with the base and gallery option records
 * and the Luban compressor it uses, and last the photos package's classes.
 */
#include "media/capture/gallery/register_gallery_classes.h"

#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/common/tg_base_option.h"
#include "media/capture/gallery/tg_gallery.h"
#include "media/capture/common/tg_gallery_option.h"
#include "platform/photos/register_photos_classes.h"
#include "platform/objc/registry.h"

namespace media {

void registerGalleryClasses()
{
    objc::registerClass<TGBaseOption>();
    objc::registerClass<TGGalleryOption>();
    objc::registerClass<QN_LubanCompress>();
    objc::registerClass<TGGallery>();
    photos::registerPhotosClasses();
}

}
