// The library-change adapter the photo grid installs: on iOS 14 and later it hears the
// library's changes off the main thread with the authorization read once; before, nothing.

#include "media/capture/picker/ios14_gallery_adapter.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/objc/send.h"
#include "platform/photos/ph_photo_library.h"
#include "runtime/device/jt_device_os_info.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using media::iOS14GalleryAdapter;
using photos::PHPhotoLibrary;

struct Heard {
    std::atomic<int> changes { 0 };
    std::atomic<bool> onMain { false };
};

class GalleryAdapterTest : public testsupport::FreshProcessFixture {
protected:
    GalleryAdapterTest()
    {
        media::registerPickerClasses();
        foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::limited);
    }
    ~GalleryAdapterTest() override { JTDeviceOSInfo::reset(); }

    // As the grid does: made, started, then given its block.
    Ref<iOS14GalleryAdapter> installAdapter()
    {
        auto adapter = objc::make<iOS14GalleryAdapter>();
        objc::send(adapter, "adapatar");
        adapter->setChangeBlock([heard = heard](Ref<photos::PHChange> change) {
            if (change)
                heard->onMain = dispatch::MainLoop::main().isMainThread();
            ++heard->changes;
        });
        return adapter;
    }
    void changeTheLibrary()
    {
        PHPhotoLibrary::changeLimitedSelection({});
        dispatch::drainGlobalQueues();
    }

    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(GalleryAdapterTest, OnIOS14ChangesReachTheBlockOffTheMainThread)
{
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(14));
    auto adapter = installAdapter();
    EXPECT_EQ(objc::send<long>(adapter, "status"), photos::PHAuthorizationStatusLimited);

    changeTheLibrary();
    EXPECT_EQ(heard->changes, 1);
    EXPECT_FALSE(heard->onMain);

    // Started again, it still hears each change once.
    adapter->adapatar();
    changeTheLibrary();
    EXPECT_EQ(heard->changes, 2);

    // Read once: a later authorization is not seen.
    foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
    changeTheLibrary();
    EXPECT_EQ(heard->changes, 3);
    EXPECT_EQ(adapter->status(), photos::PHAuthorizationStatusLimited);

    // Released with the grid: nothing more is heard.
    adapter = nullptr;
    changeTheLibrary();
    EXPECT_EQ(heard->changes, 3);
}

TEST_F(GalleryAdapterTest, OnIOS13NothingRegistersAndTheStatusStaysZero)
{
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(13));
    auto const adapter = installAdapter();
    EXPECT_EQ(adapter->status(), 0);
    changeTheLibrary();
    EXPECT_EQ(heard->changes, 0);
}

TEST_F(GalleryAdapterTest, AChangeWithoutABlockIsIgnored)
{
    auto const adapter = objc::make<iOS14GalleryAdapter>();
    adapter->adapatar();
    changeTheLibrary();
    EXPECT_FALSE(adapter->changeBlock());
}

}
