#pragma once

// The clip toolbar of the crop step: while the manager is in crop mode reset stays enabled
// whatever the editor says.

#include "platform/photoeditor/pe_clip_toolbar.h"

namespace media {

class QNCropClipToolbar : public photoeditor::PEClipToolbar {
    OBJC_CLASS(QNCropClipToolbar, PEClipToolbar)
public:
    static void defineMethods(objc::ClassBuilder<QNCropClipToolbar>&) { }

    QNCropClipToolbar() = default;

    void setUpButtons() override;
    void setEnableReset(bool enable) override;
};

}
