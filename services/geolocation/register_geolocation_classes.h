/*
 * Declares the entry point that registers the geolocation service's classes.
 */
#pragma once

namespace services {

void registerGeolocationClasses();

}
