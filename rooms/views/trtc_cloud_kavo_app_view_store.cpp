/*
 * Keeps one shared store of video views: a single local preview view and a key-to-view map, each
 * read and written on the main thread. The map is also offered to the object system as a
 * dictionary property that is copied out and replaced as a whole.
 */
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/once.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TRTCCloudKavoAppViewStore)

void TRTCCloudKavoAppViewStore::defineMethods(objc::ClassBuilder<TRTCCloudKavoAppViewStore>& b)
{
    b.classMethod("sharedInstance", &TRTCCloudKavoAppViewStore::sharedInstance);
    b.property("localPreviewView", &TRTCCloudKavoAppViewStore::localPreviewView, &TRTCCloudKavoAppViewStore::setLocalPreviewView);
    b.property("previewViewDict", &TRTCCloudKavoAppViewStore::previewViewDict, &TRTCCloudKavoAppViewStore::setPreviewViewDict);
}

Ref<TRTCCloudKavoAppViewStore> TRTCCloudKavoAppViewStore::sharedInstance()
{
    static dispatch::OnceToken token;
    static Ref<TRTCCloudKavoAppViewStore> store;
    // The store is made on the first call, from whichever thread calls, and every later call
    // returns that same object.
    dispatch::once(token, [] { store = objc::make<TRTCCloudKavoAppViewStore>(); });
    return store;
}

Ref<uikit::UIView> TRTCCloudKavoAppViewStore::localPreviewView() const
{
    VX_CHECK_MAIN_THREAD();
    return m_localPreviewView;
}

void TRTCCloudKavoAppViewStore::setLocalPreviewView(Ref<uikit::UIView> view)
{
    VX_CHECK_MAIN_THREAD();
    m_localPreviewView = std::move(view);
}

Ref<uikit::UIView> TRTCCloudKavoAppViewStore::previewViewForKey(std::string const& key) const
{
    VX_CHECK_MAIN_THREAD();
    auto found = m_previewViewDict.find(key);
    // An unknown key gives nullptr instead of inserting an empty entry.
    return found == m_previewViewDict.end() ? nullptr : found->second;
}

void TRTCCloudKavoAppViewStore::setPreviewView(std::string const& key, Ref<uikit::UIView> view)
{
    VX_CHECK_MAIN_THREAD();
    // A null view erases the key, so the map never holds a null entry.
    if (view)
        m_previewViewDict[key] = std::move(view);
    else
        m_previewViewDict.erase(key);
}

void TRTCCloudKavoAppViewStore::removePreviewViewForKey(std::string const& key)
{
    VX_CHECK_MAIN_THREAD();
    m_previewViewDict.erase(key);
}

Ref<foundation::NSDictionary> TRTCCloudKavoAppViewStore::previewViewDict() const
{
    VX_CHECK_MAIN_THREAD();
    // The dictionary is built fresh from the entries, so later changes to the store do not reach
    // it.
    std::vector<foundation::NSDictionary::Entry> entries(m_previewViewDict.begin(), m_previewViewDict.end());
    return foundation::NSDictionary::create(std::move(entries));
}

void TRTCCloudKavoAppViewStore::setPreviewViewDict(Ref<foundation::NSDictionary> views)
{
    VX_CHECK_MAIN_THREAD();
    m_previewViewDict.clear();
    if (!views)
        return;
    // Entries whose object is not a UIView are skipped, and the map was emptied first, so nothing
    // old survives.
    for (auto const& [key, object] : views->entries()) {
        if (auto view = ref_cast<uikit::UIView>(object))
            m_previewViewDict[key] = std::move(view);
    }
}

void TRTCCloudKavoAppViewStore::resetViewStore()
{
    // No main-thread check here; it makes the store if none exists yet and empties both fields
    // directly.
    auto store = sharedInstance();
    store->m_localPreviewView = nullptr;
    store->m_previewViewDict.clear();
}
