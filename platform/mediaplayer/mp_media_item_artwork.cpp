/*
 * Only bounds is registered by name. It is the image's size at the origin, or an empty rectangle
 * when there is no image.
 */
#include "platform/mediaplayer/mp_media_item_artwork.h"

#include "platform/objc/class_builder.h"

namespace mediaplayer {

OBJC_DEFINE_CLASS(MPMediaItemArtwork)

void MPMediaItemArtwork::defineMethods(objc::ClassBuilder<MPMediaItemArtwork>& b)
{
    b.property("bounds", &MPMediaItemArtwork::bounds);
}

CGRect MPMediaItemArtwork::bounds() const
{
    return m_image ? CGRect { {}, m_image->size() } : CGRect {};
}

}
