#pragma once

// The host screen that carries the camera picker while a crop step is pending: presented once,
// it shows each new picker of the same call in place of the one before.
//
// Threading: main thread only.

#include "platform/uikit/ui_navigation_controller.h"

class TGImagePickerController;

class TGEmptyBlackViewController : public uikit::UINavigationController {
    OBJC_CLASS(TGEmptyBlackViewController, UINavigationController)
public:
    static void defineMethods(objc::ClassBuilder<TGEmptyBlackViewController>&);

    TGEmptyBlackViewController() = default;

    // "addImagePicker:": every subview goes; the picker's view fills the host's.
    void addImagePicker(Ref<TGImagePickerController> picker);
};
