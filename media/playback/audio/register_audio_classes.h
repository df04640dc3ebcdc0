#pragma once

namespace media {

// The audio plugin and its player records, by name.
void registerAudioClasses();

}
