/*
 * Lets one host screen swap the picker it shows: each call empties the host's view before it adds
 * the new picker's view.
 */
#include "media/capture/camera/tg_empty_black_view_controller.h"

#include "media/capture/camera/tg_image_picker_controller.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"

OBJC_DEFINE_CLASS(TGEmptyBlackViewController)
OBJC_DEFINE_CLASS(TGImagePickerController)

void TGEmptyBlackViewController::defineMethods(objc::ClassBuilder<TGEmptyBlackViewController>& b)
{
    b.method("addImagePicker:", &TGEmptyBlackViewController::addImagePicker);
}

void TGEmptyBlackViewController::addImagePicker(Ref<TGImagePickerController> picker)
{
    VX_CHECK_MAIN_THREAD();
    auto host = view();
    // The list is copied by value, because removing each subview changes the host's own list while
    // the loop runs.
    auto const subviews = host->subviews();
    for (auto const& subview : subviews)
        subview->removeFromSuperview();
    // A null picker still clears the host and leaves it empty.
    if (!picker)
        return;
    auto shown = picker->view();
    shown->setFrame(host->bounds());
    host->addSubview(shown);
}
