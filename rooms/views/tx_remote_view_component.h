#pragma once

// The page element where a remote stream appears, keyed by its channel: the element's
// "viewId" attribute when it is a non-empty text, else its "userId" when that is one (nil
// without either). Its view is the store's view under the channel when the rooms module made
// one first (trtc_cloud_kavo_app_view_store.h); otherwise its own plain view, stored under the
// channel once loaded. Unloading removes the channel's entry.
//
// Threading: main thread only, as every component.

#include "runtime/page/qn_kavo_component.h"

#include <optional>
#include <string>

class TXRemoteViewComponent : public QNKavoComponent {
    OBJC_CLASS(TXRemoteViewComponent, QNKavoComponent)
public:
    static void defineMethods(objc::ClassBuilder<TXRemoteViewComponent>&);
    TXRemoteViewComponent() = default;

    void onCreateComponentWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> kavoInstance) override;
    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    std::optional<std::string> const& channel() const { return m_channel; }

private:
    std::optional<std::string> m_channel;
};
