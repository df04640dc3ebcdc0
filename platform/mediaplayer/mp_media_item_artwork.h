/*
 * Holds one optional UIImage, set only at construction. bounds() is registered as the "bounds"
 * property, and image() is a plain accessor with no registered name.
 */
#pragma once

// The cover image shown with what plays. Immutable.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

namespace mediaplayer {

class MPMediaItemArtwork : public NSObject {
    OBJC_CLASS(MPMediaItemArtwork, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<MPMediaItemArtwork>&);
    // "initWithImage:".
    explicit MPMediaItemArtwork(Ref<uikit::UIImage> image = nullptr) : m_image(std::move(image)) { }

    Ref<uikit::UIImage> image() const { return m_image; }
    CGRect bounds() const;

private:
    Ref<uikit::UIImage> m_image;
};

}
