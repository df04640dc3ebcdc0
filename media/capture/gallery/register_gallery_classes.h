#pragma once

namespace media {

// The gallery plugin, its option records and the compression of its photos, and the photo
// library they save into.
void registerGalleryClasses();

}
