#pragma once

namespace runtime::media {

// The video model and the media facts reader.
void registerMediaServiceClasses();

}
