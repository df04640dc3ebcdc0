#pragma once

namespace host {

// The phone's audio as the host has it: the microphone hears a 440 Hz tone, and the user
// grants recording when a page first asks.
void setUpDeviceAudio();

}
