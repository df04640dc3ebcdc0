#pragma once

namespace media {

// The recorder class the audio plugin and the navigator find by name.
void registerRecordClasses();

}
