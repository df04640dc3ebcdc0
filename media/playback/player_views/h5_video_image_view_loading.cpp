/*
 * Adds image loading methods to UIImageView at run time. Each entry point recovers the image view
 * from self and hands off to h5VideoSetImageUrl or h5VideoImageLoaded. h5VideoSetImageUrl asks the
 * engine's loader, and the loader later answers through one of the imageLoaded forms.
 * installH5VideoImageViewLoading must run before any of these selectors is sent.
 */
#include "media/playback/player_views/h5_video_image_view_loading.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "runtime/net/web_image_load.h"

#include <mutex>
#include <optional>

using namespace uikit;

namespace media {

namespace {

// Entry points of the added methods: called through the C ABI, so nothing may unwind out of
// them.
void setImageUrlEntry(NSObject* self, objc::Sel, NSObject* url) noexcept
{
    // Any exception is caught and passed to objc::parkCurrentException, so none unwinds through
    // the C ABI.
    try {
        // A receiver that is not a UIImageView is ignored.
        if (auto* view = dynamic_cast<UIImageView*>(self))
            h5VideoSetImageUrl(*view, objc::AbiTraits<std::string>::receive(url));
    } catch (...) {
        objc::parkCurrentException();
    }
}

void answer(NSObject* self, NSObject* image) noexcept
{
    try {
        if (auto* view = dynamic_cast<UIImageView*>(self))
            h5VideoImageLoaded(*view, Ref<NSObject>(image));
    } catch (...) {
        objc::parkCurrentException();
    }
}

// Each answer form drops its extra arguments and keeps only the answer object.
void loadedEntry(NSObject* self, objc::Sel, NSObject* image, NSObject*) noexcept { answer(self, image); }

void loadedTypeEntry(NSObject* self, objc::Sel, NSObject* image, long, NSObject*) noexcept { answer(self, image); }

void loadedPathTypeEntry(NSObject* self, objc::Sel, NSObject* image, NSObject*, long, NSObject*) noexcept
{
    answer(self, image);
}

void add(objc::Class* cls, objc::Sel sel, std::string_view types, void* entry)
{
    // The entry is cast to an IMP, so its parameters must agree with the type string given with
    // it.
    cls->addMethod(sel, types, reinterpret_cast<objc::IMP>(entry));
}

}

void installH5VideoImageViewLoading()
{
    static std::once_flag installed;
    // call_once makes concurrent first calls install the methods only once.
    std::call_once(installed, [] {
        objc::Class* cls = UIImageView::staticClass();
        // The type strings follow the Objective-C encoding: v for void, @ for an object, : for the
        // selector and q for the 64-bit long.
        add(cls, "h5Video_setImageUrl:", "v@:@", reinterpret_cast<void*>(&setImageUrlEntry));
        add(cls, "wxh5Video_setImageUrl:", "v@:@", reinterpret_cast<void*>(&setImageUrlEntry));
        add(cls, "imageLoaded:userInfo:", "v@:@@", reinterpret_cast<void*>(&loadedEntry));
        add(cls, "imageLoaded:type:userInfo:", "v@:@q@", reinterpret_cast<void*>(&loadedTypeEntry));
        add(cls, "imageLoaded:imagePath:type:userInfo:", "v@:@@q@", reinterpret_cast<void*>(&loadedPathTypeEntry));
    });
}

void h5VideoSetImageUrl(UIImageView& view, std::string const& url)
{
    // Without the loader the view keeps its image, as when a load fails.
    runtime::net::loadWebImage(url, std::nullopt, Ref<NSObject>(&view), nullptr);
}

void h5VideoImageLoaded(UIImageView& view, Ref<NSObject> const& answer)
{
    // An image is used as it is; data is decoded; any other answer leaves the view unchanged.
    if (auto* image = dynamic_cast<UIImage*>(answer.get())) {
        view.setImage(Ref<UIImage>(image));
        return;
    }
    if (auto* data = dynamic_cast<foundation::NSData*>(answer.get()))
        view.setImage(UIImage::imageWithData(Ref<foundation::NSData>(data)));
}

}
