#pragma once

namespace bridge {

// Makes the classes behind file information and document import known by name: the document,
// the document picker stand-in and the engine's image loader stand-in.
void registerFileInfoClasses();

}
