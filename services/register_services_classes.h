#pragma once

namespace services {

// Registers every class of the services library.
void registerServicesClasses();

}
