#include "services/register_services_classes.h"

#include "services/push/register_push_classes.h"

namespace services {

void registerServicesClasses()
{
    registerPushClasses();
}

}
