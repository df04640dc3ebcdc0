#pragma once

// The process-wide store of the views the rooms service draws video into, shared by the rooms
// module and the view components so that a page may place a component before or after the
// module starts its stream: one local preview view, and remote views by key (a remote user's
// id or a view id the page chose).
//
// Threading: made once, from any thread; its views are used on the main thread only (checked).
// Lifetime: the process's. An entry stays until it is removed or replaced.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_view.h"

#include <map>
#include <string>

class TRTCCloudKavoAppViewStore : public NSObject {
    OBJC_CLASS(TRTCCloudKavoAppViewStore, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TRTCCloudKavoAppViewStore>&);
    static Ref<TRTCCloudKavoAppViewStore> sharedInstance();
    TRTCCloudKavoAppViewStore() = default;

    Ref<uikit::UIView> localPreviewView() const;
    void setLocalPreviewView(Ref<uikit::UIView> view);

    // "previewViewDict": nil for a key without a view.
    Ref<uikit::UIView> previewViewForKey(std::string const& key) const;
    void setPreviewView(std::string const& key, Ref<uikit::UIView> view);
    void removePreviewViewForKey(std::string const& key);
    // The whole dictionary, key to view, as a copy; set, it replaces every entry with those of
    // the given dictionary that hold a view (nil empties it).
    Ref<foundation::NSDictionary> previewViewDict() const;
    void setPreviewViewDict(Ref<foundation::NSDictionary> views);

    // Test face: both fields as a fresh process has them.
    static void resetViewStore();

private:
    Ref<uikit::UIView> m_localPreviewView;
    std::map<std::string, Ref<uikit::UIView>> m_previewViewDict;
};
