/*
 * Checks that an MPVolumeView holds a single MPVolumeSlider, which starts at the system volume and
 * writes each new value back to it.
 */
#include "platform/mediaplayer/mp_volume_slider.h"
#include "platform/mediaplayer/mp_volume_view.h"
#include "platform/mediaplayer/register_mediaplayer_classes.h"
#include "platform/mediaplayer/system_volume.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace mediaplayer;

class VolumeView : public testsupport::FreshProcessFixture {
protected:
    VolumeView() { registerMediaPlayerClasses(); }
};

TEST_F(VolumeView, ItsSliderDrivesTheSystemVolume)
{
    SystemVolume::set(0.3f);
    auto volumeView = objc::make<MPVolumeView>(CGRect {});
    ASSERT_EQ(volumeView->subviews().size(), 1u);
    auto const& slider = volumeView->subviews()[0];
    EXPECT_EQ(slider->className(), "MPVolumeSlider");
    auto* volumeSlider = dynamic_cast<MPVolumeSlider*>(slider.get());
    ASSERT_NE(volumeSlider, nullptr);
    EXPECT_FLOAT_EQ(volumeSlider->value(), 0.3f);

    volumeSlider->setValue(0.8f);
    EXPECT_FLOAT_EQ(SystemVolume::level(), 0.8f);
    // A value of -1 leaves the system level at 0 rather than below it.
    volumeSlider->setValue(-1);
    EXPECT_FLOAT_EQ(SystemVolume::level(), 0);
}

}
