#pragma once

namespace bridge {

// Makes the navigator plugin and its records known by name, with the cookie classes.
void registerNavigatorClasses();

}
