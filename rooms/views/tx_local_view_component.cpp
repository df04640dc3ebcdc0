/*
 * Shares the local preview view with the rooms module through the shared store, whichever of the
 * two makes it first.
 */
#include "rooms/views/tx_local_view_component.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"

OBJC_DEFINE_CLASS(TXLocalViewComponent)

void TXLocalViewComponent::defineMethods(objc::ClassBuilder<TXLocalViewComponent>&) { }

Ref<uikit::UIView> TXLocalViewComponent::loadView()
{
    VX_CHECK_MAIN_THREAD();
    if (auto stored = TRTCCloudKavoAppViewStore::sharedInstance()->localPreviewView())
        return stored;
    return QNKavoComponent::loadView();
}

void TXLocalViewComponent::viewDidLoad()
{
    VX_CHECK_MAIN_THREAD();
    auto store = TRTCCloudKavoAppViewStore::sharedInstance();
    // The component's own view is stored only when the slot is empty, so a view set by the module
    // is not replaced.
    if (!store->localPreviewView())
        store->setLocalPreviewView(view());
}

void TXLocalViewComponent::viewDidUnload()
{
    VX_CHECK_MAIN_THREAD();
    // Clears the slot whether this component or the module filled it.
    TRTCCloudKavoAppViewStore::sharedInstance()->setLocalPreviewView(nullptr);
}
