/*
 * Makes TGZHEIFReader known to the object runtime's class registry.
 */
#include "platform/heif/register_heif_classes.h"

#include "platform/heif/tgz_heif_reader.h"
#include "platform/objc/registry.h"

namespace heif {

void registerHEIFClasses() { objc::registerClass<TGZHEIFReader>(); }

}
