#pragma once

// What a fetch of the photo library keeps and in which order: a predicate on "mediaType" (other
// keys keep nothing, as a fetch the library cannot evaluate finds nothing) and sort descriptors,
// of which "creationDate" orders and other keys are passed over. Without options a fetch gives
// the library's own order, oldest first. Set on one thread, then read by fetches on any.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_predicate.h"
#include "platform/objc/object.h"
#include "platform/photos/ph_asset.h"

#include <vector>

namespace photos {

class PHFetchOptions : public NSObject {
    OBJC_CLASS(PHFetchOptions, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHFetchOptions>&);

    PHFetchOptions() = default;

    Ref<foundation::NSPredicate> predicate() const { return m_predicate; }
    void setPredicate(Ref<foundation::NSPredicate> predicate) { m_predicate = std::move(predicate); }
    Ref<foundation::NSArray> sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(Ref<foundation::NSArray> descriptors) { m_sortDescriptors = std::move(descriptors); }

    // The assets (in the library's order) that the options keep, in their order; all of them,
    // in that order, for null options.
    static std::vector<Ref<PHAsset>> applied(PHFetchOptions const* options, std::vector<Ref<PHAsset>> assets);

private:
    Ref<foundation::NSPredicate> m_predicate;
    Ref<foundation::NSArray> m_sortDescriptors;
};

}
