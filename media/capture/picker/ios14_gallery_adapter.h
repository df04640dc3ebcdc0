#pragma once

// What the photo grid installs to hear that the photo library changed, such as the user
// changing the photos shared under limited access. "adapatar" (spelled so) starts observing on
// iOS 14 and later (JTDeviceOSInfo's code 8 and up) and reads the read-write authorization into
// `status` once; on earlier systems it does nothing and `status` stays 0. Each change calls
// `changeBlock` with the change on the photo library's queue, never the main queue: a block that
// touches views moves that work to the main queue itself. The library holds the adapter weakly;
// its deallocation unregisters it.
//
// Threading: "adapatar" on the main thread (the authorization lives there); the callback on the
// library's queue.

#include "platform/objc/object.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace photos {
class PHChange;
}

namespace media {

// iOS 14 and later: the library's access levels, and with them limited access, its screen in
// the grid and this adapter's observing. One rule for the grid and the adapter. Any thread.
bool photoLibraryHasAccessLevels();

class iOS14GalleryAdapter : public NSObject {
    OBJC_CLASS(iOS14GalleryAdapter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<iOS14GalleryAdapter>&);

    using ChangeBlock = std::function<void(Ref<photos::PHChange>)>;

    iOS14GalleryAdapter() = default;
    ~iOS14GalleryAdapter() override;

    void adapatar();
    // "photoLibraryDidChange:".
    void photoLibraryDidChange(Ref<photos::PHChange> change);

    long status() const { return m_status; }
    void setStatus(long status) { m_status = status; }
    ChangeBlock changeBlock() const;
    void setChangeBlock(ChangeBlock block);

private:
    std::atomic<long> m_status { 0 };
    bool m_registered { false };
    // Set on the main thread while the library's queue may be calling it.
    mutable std::mutex m_blockMutex;
    ChangeBlock m_changeBlock;
};

}
