#pragma once

namespace media {

// The gallery's option records and the compression of its photos.
void registerGalleryClasses();

}
