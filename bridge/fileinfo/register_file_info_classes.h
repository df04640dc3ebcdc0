#pragma once

namespace bridge {

// Makes the classes behind file information and document import known by name: the document
// and the document picker stand-in. (The image loader is the network module's.)
void registerFileInfoClasses();

}
