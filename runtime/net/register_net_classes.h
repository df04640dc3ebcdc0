#pragma once

namespace runtime::net {

// The image loader, which other code reaches by class name.
void registerNetClasses();

}
