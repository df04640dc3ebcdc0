/*
 * Registers TGDocument with the class registry so it can be found by name.
 */
#include "bridge/fileinfo/register_file_info_classes.h"

#include "bridge/fileinfo/tg_document.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerFileInfoClasses()
{
    objc::registerClass<TGDocument>();
}

}
