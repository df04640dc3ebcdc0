/*
 * Registers by name the classes of each playback and capture area in a single call. Each area's
 * own registration function is called exactly once, in the order written below.
 */
#include "media/register_media_classes.h"

#include "media/capture/barcode_component/register_barcode_component_classes.h"
#include "media/capture/camera/register_camera_classes.h"
#include "media/capture/crop/register_crop_classes.h"
#include "media/capture/gallery/register_gallery_classes.h"
#include "media/capture/picker/register_picker_classes.h"
#include "media/capture/record/register_record_classes.h"
#include "media/playback/audio/register_audio_classes.h"
#include "media/playback/danmaku/register_danmaku_classes.h"
#include "media/playback/player_views/register_player_views_classes.h"
#include "media/playback/video/register_video_classes.h"
#include "media/playback/video_component/register_video_component_classes.h"
#include "media/playback/video_options/register_video_options_classes.h"
#include "platform/coreimage/register_coreimage_classes.h"

namespace media {

// The calls run in sequence on the calling thread. Whether a second call is harmless depends on
// each area's registration function, not on this one.
void registerMediaClasses()
{
    registerAudioClasses();
    registerRecordClasses();
    registerGalleryClasses();
    // The gallery turns HEIC photos into JPEG through the image-processing context.
    coreimage::registerCoreImageClasses();
    registerBarcodeComponentClasses();
    registerPickerClasses();
    registerCropClasses();
    registerCameraClasses();
    registerDanmakuClasses();
    registerPlayerViewsClasses();
    registerVideoOptionsClasses();
    registerVideoClasses();
    registerVideoComponentClasses();
}

}
