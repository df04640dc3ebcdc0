/*
 * Registers the HEIF classes first, as the image classes read HEIF through them, and then the
 * colour space, image and context classes by name.
 */
#include "platform/coreimage/register_coreimage_classes.h"

#include "platform/coreimage/cg_color_space.h"
#include "platform/coreimage/ci_context.h"
#include "platform/coreimage/ci_image.h"
#include "platform/heif/register_heif_classes.h"
#include "platform/objc/registry.h"

namespace coreimage {

void registerCoreImageClasses()
{
    heif::registerHEIFClasses();
    objc::registerClass<CGColorSpace>();
    objc::registerClass<CIImage>();
    objc::registerClass<CIContext>();
}

}
