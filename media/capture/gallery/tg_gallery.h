#pragma once

// The gallery plugin (the script's gallery namespace): saving pictures and videos into the
// photo library.
//
// save: [path, callback id] takes a script path (relative to the page, or inside a script
// root, absolute paths included) or a web address. With access (asked for first when
// undetermined; limited access saves too, after a log line, where the platform has it) a local
// file goes into the library in one change, as a video when it has a video track, else as a
// picture, and answers {"path": its file URL}; a web image is downloaded by the engine's image
// loader and written through the legacy library, answering {"path": the asset URL}. Errors:
// 1 restricted, 2 denied, -3 a missing or empty path or one outside the script roots (and an
// unknown status where the platform knows no limited access), and the library's or the
// loader's error as an error answer.
//
// Threading: main thread; the authorization's answer comes back to it, and a local file is
// added to the library there. Lifetime: the frame owns the plugin; answers that come after it
// went are dropped.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <string>

class TGGallery : public TGPlugin {
    OBJC_CLASS(TGGallery, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGGallery>&);

    TGGallery() = default;

    void save(Ref<TGMethod>);

    // H5CoreImageLoaderDelegate: the downloaded image as data, with the context save: gave.
    void imageLoaded(Ref<NSObject> image, Ref<foundation::NSDictionary> context);
    void imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> context);

private:
    void saveWithPermission(std::string path, std::string callbackId, long status);
    void saveFile(std::string const& path, std::string const& callbackId);
};
