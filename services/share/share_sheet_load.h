#pragma once

// The items of one system-sheet share, gathered before the sheet shows: the content text, the
// images of the message's thumbs (or, without thumbs, its pictures), then the link as a URL, in
// that order. Images load off the main thread and side by side: web addresses through the
// engine's image loader (with its body limit), files on the runtime's concurrent runner. A
// script's file ("file://" or a script path) must lie inside the app's script roots, since the
// sheet hands what it gets to other applications; one outside them, and an image that does not
// load or decode, is left out. A message of the runtime's own (the share panel's) names its
// files ("file://" and an absolute path, the app's icon) as they stand. The items keep their
// order whatever order the loads end in.
//
// Threading: main thread; `done` runs on the main loop once every image has loaded or failed.
// Lifetime: whoever starts a load keeps it until `done`; the image loader holds it weakly.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/paths/jt_path_context.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ShareSheetLoad : public NSObject {
    OBJC_CLASS(ShareSheetLoad, NSObject)
public:
    using Done = std::function<void(std::vector<Ref<NSObject>> items)>;
    // What an image entry names: a web address, or a file inside the roots; none for a path
    // that is neither (outside the roots, or not a path).
    struct Source {
        bool web { false };
        std::string location;
    };

    // Who wrote the message, and so which files it may name.
    enum class Author { script, runtime };

    static void defineMethods(objc::ClassBuilder<ShareSheetLoad>&);
    // `message` is the message dictionary; `baseURL` the page's, for relative paths.
    static Ref<ShareSheetLoad> start(foundation::Value const& message, std::string const& baseURL, JTPathContext paths, Author author, Done done);
    static std::optional<Source> sourceOf(std::string const& path, std::string const& baseURL, JTPathContext const& paths,
        Author author = Author::script);

    ShareSheetLoad() = default;

    // Done has been called.
    bool finished() const { return !m_done; }

private:
    void imageLoaded(Ref<NSObject> data, std::string const& savedPath, long type, Ref<foundation::NSDictionary> userInfo);
    void imageloadError(Ref<NSObject> error, Ref<foundation::NSDictionary> userInfo);
    void settle(std::size_t slot, Ref<NSObject> item);

    std::vector<Ref<NSObject>> m_items;
    std::vector<bool> m_settled;
    std::size_t m_waiting { 0 };
    Done m_done;
};
