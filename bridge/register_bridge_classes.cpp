/*
 * Registers each group of core bridge plugin classes by name, calling each module's registration
 * once. Storage goes first and sensors last; each call registers only its own module's classes.
 */
#include "bridge/register_bridge_classes.h"

#include "bridge/cache/register_cache_classes.h"
#include "bridge/file/register_file_classes.h"
#include "bridge/fileinfo/register_file_info_classes.h"
#include "bridge/invocation/register_invocation_classes.h"
#include "bridge/log/register_log_classes.h"
#include "bridge/navigator/register_navigator_classes.h"
#include "bridge/sensors/register_sensor_classes.h"
#include "bridge/storage/register_storage_classes.h"

namespace bridge {

void registerBridgeClasses()
{
    registerStorageClasses();
    registerLogClasses();
    registerCacheClasses();
    registerFileClasses();
    registerFileInfoClasses();
    registerInvocationClasses();
    registerNavigatorClasses();
    registerSensorClasses();
}

}
