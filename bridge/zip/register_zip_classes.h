#pragma once

namespace bridge {

// Registers the zip plugin (TGZip) and its option record with the object runtime.
void registerZipClasses();

}
