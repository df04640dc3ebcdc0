#pragma once

namespace services {

// Makes every class of the device and account services known by name.
void registerServicesClasses();

}
