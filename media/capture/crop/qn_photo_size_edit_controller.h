#pragma once

// The crop-only screen: opened with the crop operation alone and the crop settings as its
// option; its result goes to the picker manager's handlers.

#include "media/capture/crop/qn_crop_mode_edit_controller.h"

namespace media {

class QNPhotoSizeEditController : public QNCropModeEditController {
    OBJC_CLASS(QNPhotoSizeEditController, QNCropModeEditController)
public:
    static void defineMethods(objc::ClassBuilder<QNPhotoSizeEditController>&) { }

    QNPhotoSizeEditController() = default;
};

}
