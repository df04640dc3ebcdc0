/*
 * Registers the geolocation service's classes with the objc registry. It starts with the Core
 * Location classes, then registers the address, request and server classes, the server manager,
 * the helper and the TGGeolocation plugin. Call it before any of these classes is looked up by
 * name or made.
 */
#include "services/geolocation/register_geolocation_classes.h"

#include "platform/corelocation/register_corelocation_classes.h"
#include "platform/objc/registry.h"
#include "services/geolocation/tg_geolocation.h"
#include "services/geolocation/tg_location_address.h"
#include "services/geolocation/tg_location_helper.h"
#include "services/geolocation/tg_location_reqest.h"
#include "services/geolocation/tg_location_server.h"
#include "services/geolocation/tg_location_server_manager.h"
#include "services/geolocation/tg_system_location_server.h"

namespace services {

void registerGeolocationClasses()
{
    corelocation::registerCoreLocationClasses();
    objc::registerClass<TGLocationAddress>();
    objc::registerClass<TGSystemLocationAddress>();
    objc::registerClass<TGLocationReqest>();
    objc::registerClass<TGLocationServer>();
    objc::registerClass<TGSystemLocationServer>();
    objc::registerClass<TGLocationServerManager>();
    objc::registerClass<TGLocationHelper>();
    objc::registerClass<TGGeolocation>();
}

}
