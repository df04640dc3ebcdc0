/*
 * Lets a remote-stream element share its view with the rooms module through the shared store. The
 * view is kept under a channel key read from the element's attributes at creation. Without a
 * channel, the element keeps a plain view that is never stored.
 */
#include "rooms/views/tx_remote_view_component.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "runtime/page/qn_kavo_instance.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"

namespace {

// Gives nullopt for a missing, non-text or empty value, so an empty "viewId" falls through to
// "userId".
std::optional<std::string> nonEmptyText(foundation::NSDictionary const& attributes, std::string const& key)
{
    auto const value = foundation::unbox(attributes.objectForKey(key));
    if (!value.isString() || value.asString().empty())
        return std::nullopt;
    return value.asString();
}

}

OBJC_DEFINE_CLASS(TXRemoteViewComponent)

void TXRemoteViewComponent::defineMethods(objc::ClassBuilder<TXRemoteViewComponent>&) { }

void TXRemoteViewComponent::onCreateComponentWithRef(std::string const& ref, std::string const& type,
    Ref<foundation::NSDictionary> styles, Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events,
    Ref<QNKavoInstance> kavoInstance)
{
    VX_CHECK_MAIN_THREAD();
    QNKavoComponent::onCreateComponentWithRef(ref, type, styles, attributes, events, kavoInstance);
    // Without attributes the channel stays nullopt.
    if (!attributes)
        return;
    // viewId wins: {viewId: "main", userId: "42"} gives "main", and {viewId: "", userId: "42"}
    // gives "42".
    m_channel = nonEmptyText(*attributes, "viewId");
    if (!m_channel)
        m_channel = nonEmptyText(*attributes, "userId");
}

Ref<uikit::UIView> TXRemoteViewComponent::loadView()
{
    VX_CHECK_MAIN_THREAD();
    if (m_channel) {
        if (auto stored = TRTCCloudKavoAppViewStore::sharedInstance()->previewViewForKey(*m_channel))
            return stored;
    }
    return QNKavoComponent::loadView();
}

void TXRemoteViewComponent::viewDidLoad()
{
    VX_CHECK_MAIN_THREAD();
    // Overwrites any entry under the channel; an entry already there would have been reused by
    // loadView.
    if (m_channel)
        TRTCCloudKavoAppViewStore::sharedInstance()->setPreviewView(*m_channel, view());
}

void TXRemoteViewComponent::viewDidUnload()
{
    VX_CHECK_MAIN_THREAD();
    if (m_channel)
        TRTCCloudKavoAppViewStore::sharedInstance()->removePreviewViewForKey(*m_channel);
}
