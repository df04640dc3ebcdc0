/*
 * Registers the AVFoundation classes with the objc registry by name and adds the resets that clear
 * their shared state to the list that foundation::addStandInReset keeps. UIKit's classes are
 * registered first, then the device permission and media resets, then the classes, then the resets
 * for the audio session, capture devices, export sessions, microphone input and system sounds.
 * Each reset is given as a function to call later, so what it clears is whatever the shared object
 * holds when resets run, not at registration.
 */
#include "platform/avfoundation/register_avfoundation_classes.h"

#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/av_audio_recorder.h"
#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_capture_device_input.h"
#include "platform/avfoundation/av_capture_session.h"
#include "platform/avfoundation/av_capture_video_data_output.h"
#include "platform/avfoundation/av_capture_video_preview_layer.h"
#include "platform/avfoundation/av_player_layer.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_video_composition.h"
#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/avfoundation/cm_sample_buffer.h"
#include "platform/avfoundation/movie_cutting.h"
#include "platform/avfoundation/system_sound_services.h"
#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"

namespace avfoundation {

void registerAVFoundationClasses()
{
    // The preview layer is a layer.
    uikit::registerUIKitClasses();
    // The session's and the capture devices' authorization, the microphone's sound and the camera folder.
    foundation::addStandInReset(&foundation::DevicePermissions::reset);
    // Clears the device's media state; the comment above names the camera folder and the
    // microphone's sound among what these two resets cover.
    foundation::addStandInReset(&foundation::DeviceMedia::reset);
    objc::registerClass<AVAudioSession>();
    objc::registerClass<AVAudioRecorder>();
    objc::registerClass<AVCaptureDevice>();
    // AVCaptureInput is listed ahead of AVCaptureDeviceInput, AVCaptureOutput ahead of
    // AVCaptureVideoDataOutput and AVAsset ahead of AVURLAsset; keep that order when adding
    // related classes unless the registry is known not to depend on it.
    objc::registerClass<AVCaptureInput>();
    objc::registerClass<AVCaptureDeviceInput>();
    objc::registerClass<AVCaptureConnection>();
    objc::registerClass<AVCaptureOutput>();
    objc::registerClass<AVCaptureVideoDataOutput>();
    objc::registerClass<AVCaptureSession>();
    objc::registerClass<AVCaptureVideoPreviewLayer>();
    objc::registerClass<AVPlayerLayer>();
    objc::registerClass<CVPixelBuffer>();
    objc::registerClass<CMSampleBuffer>();
    objc::registerClass<AVPlayer>();
    objc::registerClass<AVPlayerItem>();
    objc::registerClass<AVAssetTrack>();
    objc::registerClass<AVAsset>();
    objc::registerClass<AVURLAsset>();
    objc::registerClass<AVComposition>();
    objc::registerClass<AVMutableVideoComposition>();
    objc::registerClass<AVAssetExportSession>();
    objc::registerClass<MovieCutting>();
    foundation::addStandInReset(&AVAudioSession::resetSharedInstance);
    foundation::addStandInReset(&AVCaptureDevice::resetDevices);
    foundation::addStandInReset(&AVAssetExportSession::reset);
    // reset is called on the object AudioInputDevice::shared() returns, so it is wrapped in a
    // lambda that looks up the shared object each time resets run.
    foundation::addStandInReset([] { AudioInputDevice::shared().reset(); });
    foundation::addStandInReset(&system_sounds::reset);
}

}
