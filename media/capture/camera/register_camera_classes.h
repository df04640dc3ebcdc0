#pragma once

namespace media {

// The camera plugin, its option record, picker and host screen, with the HUD of its movies.
void registerCameraClasses();

}
