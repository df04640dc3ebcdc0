#pragma once

// The zip namespace of the script API: packing a file or a folder into a zip archive,
// unpacking one, and compressing an image or a video. All four actions are asynchronous and
// answer once (tg_zip_error.h for the codes; 9's text is the plugin's own, the rest the
// runtime's):
//   compress:      [source, zip path, callbackId]  status 1 without a message
//   decompress:    [zip path, target folder, callbackId]  status 1 with 0
//   compressImage: [options (tgz_compress_img_options.h), callbackId]
//                  {"path": "file://<output>", "w", "h", "size": bytes written}
//   compressVideo: [options (tgz_video_request.h; "src", "filename"), callbackId]
//                  {"tempFilePath", "size"} as the video model answers
// Paths are script paths and stay inside their roots; outputs must be writable for scripts.
// An action called without an arguments array answers nothing. Unpacking and image
// decoding are held to the limits of tgz_settings.h.
//
// Threading: actions arrive on the main thread. compress: checks the file system and packs on
// the runtime's background runner, where calls keep their order (a second call for the same
// archive finds the first one's), and answers from the main thread; decompress: unpacks on
// the runtime's background runner and answers from the main thread; compressImage: works
// and answers on a global queue; compressVideo: reads the source's size on a global queue and
// answers from the video model's completion (a global queue). Work under way keeps the plugin
// alive until it has answered.

#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <cstdint>
#include <string>

class TGZip : public TGPlugin {
    OBJC_CLASS(TGZip, TGPlugin)
public:
    static constexpr char kClipErrorText[] = "The left or top parameter of the clip area is wrong";

    static void defineMethods(objc::ClassBuilder<TGZip>&);

    TGZip() = default;

    void compress(Ref<TGMethod>);
    void decompress(Ref<TGMethod>);
    void compressImage(Ref<TGMethod>);
    void compressVideo(Ref<TGMethod>);

    std::string errorMsgWithCode(std::int64_t code) override;

private:
    // The calling page's folder, against which relative sources resolve.
    std::string pageBaseURL() const;
};
