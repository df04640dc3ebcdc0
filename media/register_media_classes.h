#pragma once

namespace media {

// Makes every class of playback and capture known by name.
void registerMediaClasses();

}
