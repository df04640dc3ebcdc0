#pragma once

namespace bridge {

// Makes the XHR plugin and its connection class known by name.
void registerXhrClasses();

}
