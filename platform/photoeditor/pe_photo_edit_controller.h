#pragma once

// The photo editing screen: the editing view, a top bar with Cancel and OK, the edit toolbar of
// the operations and the clip toolbar. It is the clip toolbar's delegate. Finishing renders
// the edit and tells the delegate with an edit record; cancelling tells it too. The delegate
// is held weakly. Hook points for screens built on it are its virtual members: loading, the top
// bar, the clip toolbar's set-up, the editing view's making and the clip toolbar's answers.
// Main thread.

#include "platform/foundation/ns_integer.h"
#include "platform/photoeditor/pe_clip_toolbar.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/photoeditor/pe_editing_view.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_view_controller.h"

#include <vector>

namespace photoeditor {

using foundation::NSUInteger;

// The operations a screen offers; sets are sums of them.
enum PEPhotoEditOperation : NSUInteger {
    PEPhotoEditOperationDraw = 1 << 0,
    PEPhotoEditOperationSticker = 1 << 1,
    PEPhotoEditOperationText = 1 << 2,
    PEPhotoEditOperationMosaic = 1 << 3,
    PEPhotoEditOperationFilter = 1 << 4,
    PEPhotoEditOperationCrop = 1 << 5,
};

class PEPhotoEditController;

class PEPhotoEditControllerDelegate {
public:
    virtual ~PEPhotoEditControllerDelegate() = default;
    virtual void photoEditControllerDidCancel(PEPhotoEditController&) { }
    virtual void photoEditControllerDidFinish(PEPhotoEditController&, Ref<PEEditRecord>) { }
};

class PEPhotoEditController : public uikit::UIViewController, public PEClipToolbarDelegate {
    OBJC_CLASS(PEPhotoEditController, UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<PEPhotoEditController>&);
    static constexpr CGFloat kDefaultNavigationHeight = 64;
    static constexpr CGFloat kClipToolbarHeight = 44;

    PEPhotoEditController() = default;

    Ref<uikit::UIImage> editImage() const { return m_editImage; }
    void setEditImage(Ref<uikit::UIImage> image) { m_editImage = std::move(image); }
    NSUInteger operationType() const { return m_operationType; }
    void setOperationType(NSUInteger type) { m_operationType = type; }
    NSUInteger defaultOperationType() const { return m_defaultOperationType; }
    void setDefaultOperationType(NSUInteger type) { m_defaultOperationType = type; }
    CGFloat navigationHeight() const { return m_navigationHeight; }
    void setNavigationHeight(CGFloat height) { m_navigationHeight = height; }
    bool cropAspectRatioEnabled() const { return m_cropAspectRatioEnabled; }
    void setCropAspectRatioEnabled(bool enabled) { m_cropAspectRatioEnabled = enabled; }
    std::vector<double> const& durations() const { return m_durations; }
    Ref<NSObject> editDelegate() const { return m_delegate.lock(); }
    void setEditDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    Ref<PEEditingView> editingView() const { return m_editingView; }
    Ref<uikit::UIView> topBar() const { return m_topBar; }
    Ref<uikit::UIButton> topBarCancelButton() const { return m_topCancel; }
    Ref<uikit::UIButton> topBarOKButton() const { return m_topOK; }
    Ref<uikit::UIView> editToolbar() const { return m_editToolbar; }
    Ref<PEClipToolbar> clipToolbar() const { return m_clipToolbar; }
    bool isClipMenuShown() const { return m_clipMenuShown; }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // The editor's own ends: tell the delegate.
    void cancel();
    void finish();
    void showClipMenu(bool shown);
    void setUpDefaultOperation();
    // The view shows the image again from its start, clipping as the default operation says.
    void reloadEditImage(Ref<uikit::UIImage> image);

    // PEClipToolbarDelegate; the editor's own answers.
    bool clipToolbarCanSelectAspectRatio(PEClipToolbar&) override;
    void clipToolbarDidCancel(PEClipToolbar&) override;
    void clipToolbarDidFinish(PEClipToolbar&) override;
    void clipToolbarDidReset(PEClipToolbar&) override;
    void clipToolbarDidRotate(PEClipToolbar&) override;

protected:
    // Loading: the views and the default operation.
    virtual void loadEditor();
    virtual Ref<PEEditingView> makeEditingView();
    virtual Ref<PEClipToolbar> makeClipToolbar();
    virtual void configTopBar();
    virtual void configClipToolbar();
    bool isCropOnly() const;
    bool isInitialOperationSelected() const { return m_initialOperationSelected; }
    PEPhotoEditControllerDelegate* delegateInterface() const;

private:
    void cancelButtonClick();
    void finishButtonClick();

    Ref<uikit::UIImage> m_editImage;
    NSUInteger m_operationType { PEPhotoEditOperationCrop };
    NSUInteger m_defaultOperationType { 0 };
    CGFloat m_navigationHeight { kDefaultNavigationHeight };
    bool m_cropAspectRatioEnabled { true };
    bool m_initialOperationSelected { false };
    bool m_clipMenuShown { false };
    std::vector<double> m_durations;
    Weak<NSObject> m_delegate;
    Ref<PEEditingView> m_editingView;
    Ref<uikit::UIView> m_topBar;
    Ref<uikit::UIButton> m_topCancel;
    Ref<uikit::UIButton> m_topOK;
    Ref<uikit::UIView> m_editToolbar;
    Ref<PEClipToolbar> m_clipToolbar;
};

}
