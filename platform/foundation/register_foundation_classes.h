#pragma once

namespace foundation {

// Makes the boxed classes and their concrete cluster classes known by name.
void registerFoundationClasses();

}
