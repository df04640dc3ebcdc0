#pragma once

// The page element where the local preview appears. Its view is the store's local preview
// view when the rooms module made one first (trtc_cloud_kavo_app_view_store.h); otherwise its
// own plain view, which it then stores for the module to draw into. Unloading clears the
// stored view.
//
// Threading: main thread only, as every component.

#include "runtime/page/qn_kavo_component.h"

class TXLocalViewComponent : public QNKavoComponent {
    OBJC_CLASS(TXLocalViewComponent, QNKavoComponent)
public:
    static void defineMethods(objc::ClassBuilder<TXLocalViewComponent>&);
    TXLocalViewComponent() = default;

    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
};
