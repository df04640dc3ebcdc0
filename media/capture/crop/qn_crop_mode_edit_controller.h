#pragma once

// What the two editor screens of the picker change in the editor: loading stops for a page
// sheet on a phone; in crop mode (the option's crop at least 1 x 1) the frame is fixed to the
// crop's reduced ratio, clipping starts at once, the top bar and the edit toolbar are hidden,
// and the clip toolbar's ends go to the picker manager's handlers instead of the delegate:
//
// - cancel calls the cancel handler with this screen; the handler stays;
// - confirm takes the edit data; without it the fail handler is taken and called at once;
//   with it the picture is rendered and the edit record made on a global queue of default
//   priority, and the success handler (with the preview image) or, when there is none (a
//   result past the image layer's pixel cap included), the fail handler is taken and called
//   there. Handlers move their own UI work to the main queue;
// - reset shows the manager's originalEditImage again, undoing every turn.
//
// The screen hides its status bar, and the navigation bar while it is shown.

#include "media/capture/common/tg_base_option.h"
#include "platform/photoeditor/pe_photo_edit_controller.h"

namespace media {

class QNCropModeEditController : public photoeditor::PEPhotoEditController {
    OBJC_CLASS(QNCropModeEditController, PEPhotoEditController)
public:
    static void defineMethods(objc::ClassBuilder<QNCropModeEditController>&);

    QNCropModeEditController() = default;

    Ref<TGBaseOption> option() const { return m_option; }
    void setOption(Ref<TGBaseOption> option) { m_option = std::move(option); }
    bool isCropMode() const;
    // False when loading stopped before the editor built its views.
    bool isEditorLoaded() const { return m_editorLoaded; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool clipToolbarCanSelectAspectRatio(photoeditor::PEClipToolbar&) override;
    void clipToolbarDidCancel(photoeditor::PEClipToolbar&) override;
    void clipToolbarDidFinish(photoeditor::PEClipToolbar&) override;
    void clipToolbarDidReset(photoeditor::PEClipToolbar&) override;

protected:
    void loadEditor() override;
    Ref<photoeditor::PEEditingView> makeEditingView() override;
    Ref<photoeditor::PEClipToolbar> makeClipToolbar() override;
    void configTopBar() override;

private:
    bool stopsLoadingForPageSheet() const;
    void finishCrop();

    Ref<TGBaseOption> m_option;
    bool m_editorLoaded { false };
};

}
