#pragma once

namespace heif {

// The HEIF decoder's class, by name (tgz_heif_reader.h).
void registerHEIFClasses();

}
