/*
 * Keeps the library in memory. It holds the assets seeded from a folder of media files and its
 * library.json, the collections and limited selection that document names, the cloud copies of
 * resources not yet downloaded, and the assets that changes add. Seeding builds each piece outside
 * the mutex and swaps them all in at once; readers take the mutex and return copies. Added assets
 * are numbered, written to the run's Photos folder, checked by reading them back, and inserted in
 * creation order. writeAssetList writes every asset with its album titles to assets.json.
 */
#include "platform/photos/photo_library_store.h"

#include "platform/device/device_permissions.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/library_collections.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/photo_dates.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace photos {

namespace {

using foundation::Error;
using foundation::Value;

constexpr char kLibraryFile[] = "library.json";
constexpr char kAssetListFile[] = "assets.json";

bool holdsText(std::filesystem::path const& file, std::string const& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Reads one byte more than the text holds, so a file that is longer but starts with the text
    // does not match. Example: a 5-character text against a 6-byte file gives a gcount of 6.
    std::string held(text.size() + 1, '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return static_cast<std::size_t>(in.gcount()) == text.size() && held.compare(0, text.size(), text) == 0;
}

std::optional<unsigned long> subtypeNamed(std::string const& name)
{
    static std::map<std::string, unsigned long, std::less<>> const names {
        { "panorama", PHAssetMediaSubtypePhotoPanorama },
        { "hdr", PHAssetMediaSubtypePhotoHDR },
        { "screenshot", PHAssetMediaSubtypePhotoScreenshot },
        { "live", PHAssetMediaSubtypePhotoLive },
        { "depthEffect", PHAssetMediaSubtypePhotoDepthEffect },
        { "streamed", PHAssetMediaSubtypeVideoStreamed },
        { "highFrameRate", PHAssetMediaSubtypeVideoHighFrameRate },
        { "timelapse", PHAssetMediaSubtypeVideoTimelapse },
    };
    // A name outside the table gives none, and the caller reports it.
    auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

// library.json; a file that cannot be read gives an empty object and a line.
Value libraryDocument(std::filesystem::path const& folder, std::vector<std::string>& lines)
{
    auto const file = folder / kLibraryFile;
    // A missing library.json is no problem: it gives an empty object and no line.
    if (!std::filesystem::exists(file))
        return Value::dictionary({});
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    // A read failure is wrapped as a parse error, so the one branch below reports both cases with
    // their message.
    auto parsed = bytes ? foundation::parseJson(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()))
                        : foundation::ErrorOr<Value>(Error { "", 0, bytes.error().message });
    if (!parsed || !parsed->isDictionary()) {
        lines.push_back(file.string() + " is not a JSON object" + (parsed ? "" : ": " + parsed.error().message));
        return Value::dictionary({});
    }
    return std::move(parsed).value();
}

std::vector<double> numbers(Value const& list)
{
    std::vector<double> values;
    // A value that is not a list counts as an empty one, and non-numeric items are skipped.
    for (auto const& item : list.isArray() ? list.asArray() : Value::Array {}) {
        if (item.isNumber())
            values.push_back(item.asDouble());
    }
    return values;
}

std::optional<CloudCopy> cloudCopyOf(Value const& entry)
{
    if (!entry.isDictionary())
        return std::nullopt;
    CloudCopy copy;
    auto const& fields = entry.asDictionary();
    // A missing, empty or non-numeric list keeps CloudCopy's default progress. The other fields
    // likewise keep their defaults when missing or of the wrong type.
    if (auto const* progress = fields.find("progress"); progress && !numbers(*progress).empty())
        copy.progress = numbers(*progress);
    if (auto const* every = fields.find("every"); every && every->isNumber())
        copy.every = every->asDouble();
    if (auto const* fails = fields.find("fails"); fails && fails->isNumber())
        copy.fails = static_cast<int>(fails->asInt());
    if (auto const* value = fields.find("inCloudValue"); value && value->isBool())
        copy.inCloudValue = value->asBool();
    return copy;
}

// Applies a library.json entry; a value it cannot use gives a line and is left out.
void applyEntry(Value const& entry, std::string const& name, PHAsset::Record& record, std::optional<CloudCopy>& cloud,
    std::vector<std::string>& lines)
{
    auto problem = [&](std::string const& what) { lines.push_back(std::string(kLibraryFile) + ": " + name + ": " + what); };
    if (!entry.isDictionary()) {
        problem("not an object");
        return;
    }
    auto const& fields = entry.asDictionary();
    // A field that is present but unusable is reported and leaves the record's value as read from
    // the file itself.
    if (auto const* filename = fields.find("filename")) {
        if (filename->isString() && !filename->asString().empty())
            record.filename = filename->asString();
        else
            problem("\"filename\" is not a name");
    }
    if (auto const* created = fields.find("created")) {
        auto const when = created->isString() ? parseISO8601(created->asString()) : std::nullopt;
        if (when)
            record.facts.created = *when;
        else
            problem("\"created\" is not an ISO 8601 date");
    }
    if (auto const* subtypes = fields.find("subtypes")) {
        // A "subtypes" that is not a list adds no bits, and the check after the loop reports it.
        for (auto const& subtype : subtypes->isArray() ? subtypes->asArray() : Value::Array {}) {
            auto const bit = subtype.isString() ? subtypeNamed(subtype.asString()) : std::nullopt;
            if (bit)
                record.subtypes |= *bit;
            else
                problem("unknown subtype " + foundation::writeJson(subtype));
        }
        if (!subtypes->isArray())
            problem("\"subtypes\" is not a list");
    }
    if (auto const* copy = fields.find("cloud")) {
        // A non-object entry also sets cloud back to none, so the asset has no cloud copy.
        cloud = cloudCopyOf(*copy);
        if (!cloud)
            problem("\"cloud\" is not an object");
    }
}

}

// Each call makes a fresh UUID, so no two assets share an identifier, even assets seeded from the
// same file in different runs.
std::string newLocalIdentifier() { return foundation::NSUUID::UUID()->UUIDString() + "/L0/001"; }

PhotoLibraryStore& PhotoLibraryStore::shared()
{
    static PhotoLibraryStore store;
    return store;
}

// Returns the problems found, one line each; a problem never stops the seeding.
std::vector<std::string> PhotoLibraryStore::seed(std::filesystem::path const& folder)
{
    std::vector<std::string> lines;
    std::vector<Ref<PHAsset>> seeded;
    std::map<std::string, std::string> identifiers;
    std::map<std::string, CloudCopy> cloud;
    auto library = Value::dictionary({});
    // With no folder the library is empty, yet it still gets the collections read from an empty
    // document.
    if (!folder.empty()) {
        library = libraryDocument(folder, lines);
        auto const* listed = library.asDictionary().find("assets");
        auto entries = listed && listed->isDictionary() ? listed->asDictionary() : Value::Dictionary {};
        std::vector<std::filesystem::path> files;
        std::error_code error;
        // The error_code forms mean an unreadable folder or entry yields no files instead of
        // throwing.
        for (auto const& item : std::filesystem::directory_iterator(folder, error)) {
            if (item.is_regular_file(error) && item.path().filename() != kLibraryFile)
                files.push_back(item.path());
        }
        // Files are visited in name order, so the stable sort below keeps name order among assets
        // with equal creation dates.
        std::sort(files.begin(), files.end());
        for (auto const& file : files) {
            auto const name = file.filename().string();
            auto facts = readAssetFileFacts(file);
            if (!facts) {
                lines.push_back("the photo library skips " + file.string() + ": no picture or media file");
                continue;
            }
            PHAsset::Record record { newLocalIdentifier(), name, file, *facts };
            if (auto const* entry = entries.find(name)) {
                std::optional<CloudCopy> copy;
                applyEntry(*entry, name, record, copy, lines);
                if (copy)
                    cloud[record.localIdentifier] = *copy;
                // Each matched entry is removed, so the entries left over are the ones that name
                // no file.
                entries.remove(name);
            }
            // Maps file names to the new identifiers; collections and the limited list in
            // library.json name assets by file.
            identifiers[name] = record.localIdentifier;
            seeded.push_back(PHAsset::create(std::move(record)));
        }
        for (auto const& [name, entry] : entries)
            lines.push_back(std::string(kLibraryFile) + ": no asset " + name);
    }
    std::stable_sort(seeded.begin(), seeded.end(),
        [](auto const& a, auto const& b) { return a->record().facts.created < b->record().facts.created; });
    auto collections = readLibraryCollections(library, identifiers, lines);
    std::vector<std::string> limited;
    if (auto const* subset = library.asDictionary().find("limited")) {
        for (auto const& file : subset->isArray() ? subset->asArray() : Value::Array {}) {
            auto const found = file.isString() ? identifiers.find(file.asString()) : identifiers.end();
            if (found == identifiers.end())
                lines.push_back(std::string(kLibraryFile) + ": limited: no asset " + foundation::writeJson(file));
            else
                limited.push_back(found->second);
        }
    }
    // Every piece was built without the lock and is swapped in here, so readers see either the old
    // library or the new one.
    std::lock_guard guard(m_mutex);
    m_assets = std::move(seeded);
    m_collections = std::move(collections);
    m_limited = std::move(limited);
    m_cloud.clear();
    // Each asset gets the same copy twice, once for its picture and once for its movie, so each
    // resource is downloaded, and fails, on its own.
    for (auto const& [identifier, copy] : cloud) {
        m_cloud[{ identifier, CloudResource::picture }] = copy;
        m_cloud[{ identifier, CloudResource::movie }] = copy;
    }
    // Numbering of added files restarts at IMG_0001.
    m_added = 0;
    return lines;
}

std::vector<Ref<PHAsset>> PhotoLibraryStore::assets() const
{
    std::lock_guard guard(m_mutex);
    return m_assets;
}

Ref<PHAsset> PhotoLibraryStore::assetWithLocalIdentifier(std::string const& identifier) const
{
    std::lock_guard guard(m_mutex);
    auto found = std::find_if(m_assets.begin(), m_assets.end(), [&](auto const& a) { return a->localIdentifier() == identifier; });
    return found == m_assets.end() ? nullptr : *found;
}

std::vector<Ref<PHAsset>> PhotoLibraryStore::visibleAssets() const
{
    // The permission is read before the mutex is taken.
    bool const limited = foundation::DevicePermissions::shared().status(foundation::kPhotosPermission) == foundation::PermissionStatus::limited;
    std::lock_guard guard(m_mutex);
    if (!limited)
        return m_assets;
    std::vector<Ref<PHAsset>> shown;
    for (auto const& asset : m_assets) {
        if (std::find(m_limited.begin(), m_limited.end(), asset->localIdentifier()) != m_limited.end())
            shown.push_back(asset);
    }
    return shown;
}

std::vector<Ref<PHAsset>> PhotoLibraryStore::assetsIn(PHAssetCollection const& album) const
{
    auto shown = visibleAssets();
    auto const& record = album.record();
    // An album that holds every asset shows every visible asset; any other album keeps only its
    // own identifiers, in library order.
    if (!record.everyAsset) {
        std::erase_if(shown, [&](auto const& asset) {
            return std::find(record.assets.begin(), record.assets.end(), asset->localIdentifier()) == record.assets.end();
        });
    }
    return shown;
}

std::vector<Ref<PHCollection>> PhotoLibraryStore::collections() const
{
    std::lock_guard guard(m_mutex);
    // A library never seeded still has its camera roll.
    if (m_collections.empty()) {
        std::vector<std::string> none;
        m_collections = readLibraryCollections(Value::dictionary({}), {}, none);
    }
    return m_collections;
}

std::vector<std::string> PhotoLibraryStore::limitedSelection() const
{
    std::lock_guard guard(m_mutex);
    return m_limited;
}

void PhotoLibraryStore::setLimitedSelection(std::vector<std::string> identifiers)
{
    std::lock_guard guard(m_mutex);
    m_limited = std::move(identifiers);
}

std::optional<CloudCopy> PhotoLibraryStore::cloudCopy(std::string const& identifier, CloudResource resource) const
{
    std::lock_guard guard(m_mutex);
    auto found = m_cloud.find({ identifier, resource });
    return found == m_cloud.end() ? std::nullopt : std::optional(found->second);
}

// Returns false while failures remain. No entry means the resource is already local. Example: with
// fails at 2, the first two calls return false and the third returns true and erases the entry,
// after which cloudCopy gives none.
bool PhotoLibraryStore::download(std::string const& identifier, CloudResource resource)
{
    std::lock_guard guard(m_mutex);
    auto found = m_cloud.find({ identifier, resource });
    if (found == m_cloud.end())
        return true;
    if (found->second.fails > 0) {
        --found->second.fails;
        return false;
    }
    m_cloud.erase(found);
    return true;
}

std::filesystem::path PhotoLibraryStore::runFolder() { return foundation::Sandbox::current()->library() / "Device" / "Photos"; }

foundation::ErrorOr<Ref<PHAsset>> PhotoLibraryStore::store(NewAsset const& asset, unsigned number)
{
    // The message names the source file, or "the image" for bytes, and the type that was expected.
    auto const refused = [&] {
        auto const what = asset.source.empty() ? std::string("the image") : asset.source.string();
        return Error { kPHPhotosErrorDomain, PHPhotosErrorInvalidResource,
            what + " is not " + (asset.expected == PHAssetMediaTypeVideo ? "a video" : "a picture") + " the library reads" };
    };
    // There is neither a file nor bytes to store.
    if (asset.source.empty() && asset.bytes.empty())
        return refused();
    // A file is read before it is copied, so that nothing is copied in vain.
    if (!asset.source.empty()) {
        auto const facts = readAssetFileFacts(asset.source);
        if (!facts || facts->mediaType != asset.expected)
            return refused();
    }
    // A copied file keeps its own extension; bytes take the extension the request gave.
    auto const extension = asset.source.empty() ? asset.extension : asset.source.extension().string();
    char name[32];
    // Example: number 7 gives "IMG_0007"; past 9999 the name simply grows more digits.
    std::snprintf(name, sizeof name, "IMG_%04u", number);
    auto const target = runFolder() / (name + extension);
    auto& files = foundation::NSFileManager::defaultManager();
    if (auto made = files.createDirectoryAtPath(runFolder(), true); !made)
        return std::move(made).error();
    std::error_code ignored;
    // A file left at the target by an earlier run is removed before the write.
    std::filesystem::remove(target, ignored);
    auto written = asset.source.empty() ? files.writeFileAtomically(target, std::span<std::uint8_t const>(asset.bytes)) : files.copyItemAtPath(asset.source, target);
    if (!written)
        return std::move(written).error();
    // The stored file is read back; for bytes this is their only check.
    auto facts = readAssetFileFacts(target);
    if (!facts || facts->mediaType != asset.expected) {
        std::filesystem::remove(target, ignored);
        return refused();
    }
    // A copied asset keeps its source's name; bytes are named after their target file.
    auto const filename = asset.source.empty() ? target.filename().string() : asset.source.filename().string();
    // A new asset is taken now, as far as the library knows, unless its request dated it.
    facts->created = asset.created.value_or(foundation::NSDate::date()->timeIntervalSince1970());
    return PHAsset::create({ asset.localIdentifier, filename, target, *facts });
}

foundation::ErrorOr<std::vector<Ref<PHAsset>>> PhotoLibraryStore::add(std::vector<NewAsset> assets)
{
    // Numbers for the whole batch are reserved under the mutex, so two batches never write the
    // same file name. A failed batch does not hand its numbers back.
    unsigned first;
    {
        std::lock_guard guard(m_mutex);
        first = m_added + 1;
        m_added += static_cast<unsigned>(assets.size());
    }
    std::vector<Ref<PHAsset>> stored;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        auto made = store(assets[i], first + static_cast<unsigned>(i));
        // On any failure the files already written by this batch are removed and no asset is
        // inserted.
        if (!made) {
            std::error_code ignored;
            for (auto const& asset : stored)
                std::filesystem::remove(asset->record().file, ignored);
            return std::move(made).error();
        }
        stored.push_back(std::move(made).value());
    }
    // The whole batch is inserted under one lock, so readers see all of it or none of it. An empty
    // batch returns an empty list.
    std::lock_guard guard(m_mutex);
    for (auto const& asset : stored)
        insert(asset);
    return stored;
}

void PhotoLibraryStore::insert(Ref<PHAsset> asset)
{
    auto const created = asset->record().facts.created;
    // upper_bound keeps the list in creation order and places an asset after any with the same
    // date. The caller must hold m_mutex.
    auto at = std::upper_bound(m_assets.begin(), m_assets.end(), created,
        [](double when, auto const& other) { return when < other->record().facts.created; });
    m_assets.insert(at, std::move(asset));
}

foundation::ErrorOr<void> PhotoLibraryStore::writeAssetList() const
{
    auto const home = foundation::Sandbox::current()->home();
    // Both collections() and assets() take the mutex themselves, so this method must be called
    // without it.
    auto const albums = collections();
    Value::Array list;
    for (auto const& asset : assets()) {
        auto const& record = asset->record();
        Value::Array titles;
        for (auto const& collection : albums) {
            // Collections that are not asset collections contribute no titles.
            auto const* album = dynamic_cast<PHAssetCollection const*>(collection.get());
            auto const& members = album ? album->record().assets : std::vector<std::string> {};
            if (album && (album->record().everyAsset || std::find(members.begin(), members.end(), record.localIdentifier) != members.end()))
                titles.push_back(album->localizedTitle());
        }
        auto const file = record.file.lexically_relative(home);
        // A path under the sandbox's home is written relative to it. One that leads out of it
        // starts with "..", and its full path is written instead.
        bool const inSandbox = !file.empty() && *file.begin() != "..";
        list.push_back(Value::dictionary({
            { "id", record.localIdentifier },
            { "filename", record.filename },
            { "type", static_cast<std::int64_t>(record.facts.mediaType) },
            { "width", static_cast<std::int64_t>(record.facts.pixelWidth) },
            { "height", static_cast<std::int64_t>(record.facts.pixelHeight) },
            { "uniformType", asset->uniformTypeIdentifier() },
            { "duration", record.facts.duration },
            { "created", formatISO8601(record.facts.created) },
            { "file", inSandbox ? file.string() : record.file.string() },
            { "albums", Value(std::move(titles)) },
        }));
    }
    auto const text = foundation::writeJson(Value(std::move(list)));
    auto const file = runFolder() / kAssetListFile;
    // A run that changed nothing finds its list there already; writing it again would only wait
    // on the disk's flushes.
    if (holdsText(file, text))
        return {};
    // The folder is created only when the list has to be written.
    if (auto made = foundation::NSFileManager::defaultManager().createDirectoryAtPath(runFolder(), true); !made)
        return made;
    return foundation::NSFileManager::defaultManager().writeFileAtomically(file, text);
}

void PhotoLibraryStore::reset()
{
    auto& store = shared();
    std::lock_guard guard(store.m_mutex);
    // Cleared in place. With no collections left, the next collections() call rebuilds the camera
    // roll.
    store.m_assets.clear();
    store.m_collections.clear();
    store.m_limited.clear();
    store.m_cloud.clear();
    store.m_added = 0;
}

}
