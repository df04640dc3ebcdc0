/*
 * Connects the photo grid to photo library change notices. On systems with access levels, adapatar
 * registers the adapter once with the shared library and reads the read-write authorization into
 * status. The library then calls photoLibraryDidChange, which hands the change to changeBlock; the
 * block is copied under a mutex because it is set and read from different threads. The destructor
 * unregisters if registration happened.
 */
#include "media/capture/picker/ios14_gallery_adapter.h"

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_photo_library.h"
#include "runtime/device/jt_device_os_info.h"

namespace media {

// The running system's version code is compared with the code for major version 14.
bool photoLibraryHasAccessLevels() { return JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(14); }

OBJC_DEFINE_CLASS(iOS14GalleryAdapter)

void iOS14GalleryAdapter::defineMethods(objc::ClassBuilder<iOS14GalleryAdapter>& b)
{
    // The Objective-C selector names are registered for the member functions, so the library can
    // call photoLibraryDidChange: by name.
    b.method("adapatar", &iOS14GalleryAdapter::adapatar);
    b.method("photoLibraryDidChange:", &iOS14GalleryAdapter::photoLibraryDidChange);
    b.property("status", &iOS14GalleryAdapter::status, &iOS14GalleryAdapter::setStatus);
    b.property("changeBlock", &iOS14GalleryAdapter::changeBlock, &iOS14GalleryAdapter::setChangeBlock);
}

iOS14GalleryAdapter::~iOS14GalleryAdapter()
{
    // A dying observer can no longer be named; unregistering without one drops those gone.
    if (m_registered)
        photos::PHPhotoLibrary::sharedPhotoLibrary()->unregisterChangeObserver(nullptr);
}

void iOS14GalleryAdapter::adapatar()
{
    if (!photoLibraryHasAccessLevels())
        return;
    // Once, however often it is started: each change is heard once.
    if (!m_registered)
        photos::PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(Ref<NSObject>(this));
    // Each call refreshes status, even though only the first call registers.
    m_registered = true;
    m_status = photos::PHPhotoLibrary::authorizationStatusForAccessLevel(photos::PHAccessLevelReadWrite);
}

void iOS14GalleryAdapter::photoLibraryDidChange(Ref<photos::PHChange> change)
{
    // The block is copied under the lock and called outside it, so a block that calls
    // setChangeBlock does not wait on the mutex it would otherwise hold.
    if (auto const block = changeBlock())
        block(std::move(change));
}

iOS14GalleryAdapter::ChangeBlock iOS14GalleryAdapter::changeBlock() const
{
    std::lock_guard guard(m_blockMutex);
    return m_changeBlock;
}

void iOS14GalleryAdapter::setChangeBlock(ChangeBlock block)
{
    std::lock_guard guard(m_blockMutex);
    m_changeBlock = std::move(block);
}

}
