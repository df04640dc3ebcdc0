#pragma once

// The engine's image loader (TMBCore's imageLoader) for web addresses: fetches an http or https
// image with libcurl, saves it when asked, and tells its delegate by dynamic send, on the main
// loop, through H5CoreImageLoaderDelegate:
//   "imageLoaded:imagePath:type:userInfo:"  (Ref<NSObject> the image data, std::string where it
//                                            was saved or "", long its QNImageFormat,
//                                            Ref<NSDictionary> the user information)
//   "imageloadError:userInfo:"              (Ref<NSError>, Ref<NSDictionary>)
// or, for loads asked with loadImage:withDelegate:withContext:, the image data alone:
//   "imageLoaded:userInfo:"                 (Ref<NSObject> the image data, Ref<NSDictionary>
//                                            the context)
// A delegate that does not respond is skipped. Only http and https are fetched, redirects
// included; an answer with an HTTP status of 400 or more is an error (NSURLErrorDomain).
//
// Bounds: a body past maxBodyLength bytes (declared, or as it arrives) ends the load with
// NSURLErrorDataLengthExceedsMaximum; at most that much is ever held in memory.
//
// Saving: a save path naming a folder (ending in "/" or an existing folder) gets a file named
// after the last part of the URL's path, made safe (download_file_name.h), or "image" when
// that gives nothing; missing folders are made. A caller that asks for it (SaveNaming::
// byResponse) gets the file named by the response's suggested name (Content-Disposition)
// instead, made safe the same way, the URL's name when there is none. The bytes are written as they arrive into a
// temporary file that replaces the target only when the load succeeds, so a failed load leaves
// the target as it was. Callers pass save paths where they are allowed to write: the loader
// writes there and nowhere else.
//
// Threading: loadImage may be called from any thread; the fetch runs on the runtime's
// concurrent runner. Once background work is cancelled (the process is ending) a fetch ends
// within a second or so and its delegate hears nothing. The delegate is held weakly: one gone before the answer hears nothing.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"
#include "platform/objc/protocol.h"
#include "runtime/net/jt_net_request.h"
#include "runtime/net/web_image_load.h"

#include <cstdint>

#include <optional>
#include <string>

class TMBCoreImageFetcher : public NSObject {
    OBJC_CLASS(TMBCoreImageFetcher, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreImageFetcher>&);
    // The process-wide loader; TMBCore's imageLoader answers this one.
    static Ref<TMBCoreImageFetcher> shared();

    TMBCoreImageFetcher() = default;
    using SaveNaming = runtime::net::SaveNaming;

    // By default a body may be as long as an XHR body.
    static constexpr std::int64_t kDefaultMaxBodyLength = JTNetRequest::kDefaultMaxBodyLength;

    // "loadImage:savePath:delegate:withUserInfo:".
    void loadImage(std::string url, std::optional<std::string> savePath, Ref<NSObject> delegate,
        Ref<foundation::NSDictionary> userInfo, std::int64_t maxBodyLength = kDefaultMaxBodyLength,
        SaveNaming naming = SaveNaming::byURL);

    // "loadImage:withDelegate:withContext:": saved nowhere; the delegate hears
    // "imageLoaded:userInfo:" or "imageloadError:userInfo:" with the context.
    void loadImageWithDelegate(std::string url, Ref<NSObject> delegate, Ref<foundation::NSDictionary> context);

private:
    enum class Answer { withPath, dataOnly };
    void load(std::string url, std::optional<std::string> savePath, Ref<NSObject> delegate,
        Ref<foundation::NSDictionary> userInfo, std::int64_t maxBodyLength, Answer answer, SaveNaming naming);

    // "loadImage:savePath:delegate:withUserInfo:maxBodyLength:", how code outside the network
    // module asks (runtime/net/web_image_load.h); an empty save path saves nowhere.
    void loadImageByName(std::string url, std::string savePath, Ref<NSObject> delegate,
        Ref<foundation::NSDictionary> userInfo, long maxBodyLength);
    // The same with "...namedByResponse:".
    void loadImageNamedByResponse(std::string url, std::string savePath, Ref<NSObject> delegate,
        Ref<foundation::NSDictionary> userInfo, long maxBodyLength, bool namedByResponse);
};
