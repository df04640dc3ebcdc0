/*
 * Builds the photo library's collection tree from the parsed library.json. readLibraryCollections
 * puts a camera roll album holding every asset first, then appends what CollectionReader makes of
 * "albums". The reader recurses through folders and turns each entry into an album or a collection
 * list. Each value it cannot use adds a line to the caller's lines and is skipped, so reading
 * never fails.
 */
#include "platform/photos/library_collections.h"

#include "platform/foundation/json.h"

namespace photos {

namespace {

using foundation::Value;

constexpr char kCameraRoll[] = "Recents";

// Holds references to the caller's map and lines, so it must not outlive them;
// readLibraryCollections uses it only as a temporary.
struct CollectionReader {
    std::map<std::string, std::string> const& identifiers;
    std::vector<std::string>& lines;

    void problem(std::string const& what) { lines.push_back("library.json: albums: " + what); }

    Ref<PHCollection> collection(Value const& entry)
    {
        auto const* title = entry.isDictionary() ? entry.asDictionary().find("title") : nullptr;
        // An entry that is not a dictionary, or has no string title, is reported with its JSON and
        // left out.
        if (!title || !title->isString()) {
            problem(foundation::writeJson(entry) + " has no \"title\"");
            return nullptr;
        }
        auto const& fields = entry.asDictionary();
        // A present "albums" key makes the entry a folder whatever its other keys, and its
        // children are read recursively.
        if (auto const* albums = fields.find("albums"))
            return PHCollectionList::create(title->asString(), collections(*albums));
        PHAssetCollection::Record record { .title = title->asString() };
        // A subtype or estimate that is not a number is ignored without a line, keeping the
        // record's defaults.
        if (auto const* subtype = fields.find("subtype"); subtype && subtype->isNumber())
            record.subtype = static_cast<long>(subtype->asInt());
        if (auto const* estimate = fields.find("estimatedAssetCount"); estimate && estimate->isNumber())
            record.estimatedAssetCount = static_cast<long>(estimate->asInt());
        auto const* assets = fields.find("assets");
        // A missing or non-list "assets" gives an empty album. Each name becomes its local
        // identifier in order, and duplicates are kept.
        for (auto const& file : assets && assets->isArray() ? assets->asArray() : Value::Array {}) {
            auto const found = file.isString() ? identifiers.find(file.asString()) : identifiers.end();
            if (found == identifiers.end())
                problem(title->asString() + ": no asset " + foundation::writeJson(file));
            else
                record.assets.push_back(found->second);
        }
        return PHAssetCollection::create(std::move(record));
    }

    std::vector<Ref<PHCollection>> collections(Value const& entries)
    {
        std::vector<Ref<PHCollection>> made;
        // A non-list gives a single line and no collections.
        if (!entries.isArray()) {
            problem("not a list");
            return made;
        }
        for (auto const& entry : entries.asArray()) {
            if (auto one = collection(entry))
                made.push_back(std::move(one));
        }
        return made;
    }
};

}

std::vector<Ref<PHCollection>> readLibraryCollections(Value const& library, std::map<std::string, std::string> const& identifiers,
    std::vector<std::string>& lines)
{
    // When library is not a dictionary, only the default camera roll comes back, with no line.
    auto const* named = library.isDictionary() ? library.asDictionary().find("cameraRoll") : nullptr;
    std::vector<Ref<PHCollection>> collections { PHAssetCollection::create({
        .title = named && named->isString() ? named->asString() : kCameraRoll,
        .subtype = PHAssetCollectionSubtypeSmartAlbumUserLibrary,
        .everyAsset = true,
    }) };
    auto const* albums = library.isDictionary() ? library.asDictionary().find("albums") : nullptr;
    // A missing "albums" adds nothing and reports nothing; only a present non-list is reported.
    if (albums) {
        for (auto& collection : CollectionReader { identifiers, lines }.collections(*albums))
            collections.push_back(std::move(collection));
    }
    return collections;
}

}
