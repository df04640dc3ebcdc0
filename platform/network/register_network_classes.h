#pragma once

namespace network {

// Makes the cookie classes known by name.
void registerNetworkClasses();

}
