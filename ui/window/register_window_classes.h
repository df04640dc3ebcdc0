/*
 * Declares the call that registers the classes of the window plugin.
 */
#pragma once

namespace ui {

void registerWindowClasses();

}
