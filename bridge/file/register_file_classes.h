#pragma once

namespace bridge {

// Makes the file plugin class (TGFile) known by name.
void registerFileClasses();

}
