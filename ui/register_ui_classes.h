#pragma once

namespace ui {

// Makes every class of the windows and native UI plugins known by name.
void registerUiClasses();

}
