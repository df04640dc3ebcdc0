/*
 * Registers TGFile with the objc registry so that the plugin class can be found by name.
 */
#include "bridge/file/register_file_classes.h"

#include "bridge/file/tg_file.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerFileClasses()
{
    objc::registerClass<TGFile>();
}

}
