/*
 * Registers TGZip, then TGZCompressImgOptions, with the object runtime's class registry.
 */
#include "bridge/zip/register_zip_classes.h"

#include "bridge/zip/tg_zip.h"
#include "bridge/zip/tgz_compress_img_options.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerZipClasses()
{
    objc::registerClass<TGZip>();
    objc::registerClass<TGZCompressImgOptions>();
}

}
