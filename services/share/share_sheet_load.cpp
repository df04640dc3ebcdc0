/*
 * Gathers the items for one system-sheet share and calls back once every image has settled. start
 * lays the items out in their final order, with a null placeholder in each image's slot, and then
 * starts one load per image. Web images go through the engine's image loader, which answers
 * through imageLoaded or imageloadError with the slot in its user info; files are read and decoded
 * in the background. Every load, whether it starts or is refused, ends in settle, which fills its
 * slot and counts down; at zero, settle drops the empty slots and calls done once.
 */
#include "services/share/share_sheet_load.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/net/web_image_load.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/main_thread_work.h"

OBJC_DEFINE_CLASS(ShareSheetLoad)

namespace {

// Key under which a web load's user info carries its slot index, so that an answer arriving in any
// order lands in the right place.
constexpr char kSlotKey[] = "slot";

bool startsWith(std::string const& text, std::string_view prefix) { return text.starts_with(prefix); }

}

void ShareSheetLoad::defineMethods(objc::ClassBuilder<ShareSheetLoad>& b)
{
    b.method("imageLoaded:imagePath:type:userInfo:", &ShareSheetLoad::imageLoaded);
    b.method("imageloadError:userInfo:", &ShareSheetLoad::imageloadError);
}

std::optional<ShareSheetLoad::Source> ShareSheetLoad::sourceOf(std::string const& path, std::string const& baseURL,
    JTPathContext const& paths, Author author)
{
    // Web addresses pass as they stand, with no root check.
    if (startsWith(path, "http://") || startsWith(path, "https://"))
        return Source { true, path };
    std::optional<JTPathUtil::Path> file;
    if (startsWith(path, "file://")) {
        auto url = foundation::NSURL::URLWithString(path);
        if (url && url->isFileURL())
            file = JTPathUtil::Path(JTPathUtil::standardizingPath(url->path()));
    } else if (author == Author::script) {
        file = JTPathUtil::h5Path2SysPath(path, baseURL, paths);
    }
    bool const allowed = file && (author == Author::runtime ? file->is_absolute() : JTPathUtil::rootOf(*file, paths).has_value());
    if (!allowed)
        return std::nullopt;
    return Source { false, file->string() };
}

Ref<ShareSheetLoad> ShareSheetLoad::start(foundation::Value const& message, std::string const& baseURL, JTPathContext paths,
    Author author, Done done)
{
    auto load = objc::make<ShareSheetLoad>();
    load->m_done = std::move(done);
    std::vector<std::pair<std::size_t, Source>> images;

    auto const& content = message[g_tmb_string_content];
    if (content.isString())
        load->m_items.push_back(foundation::NSString::create(content.asString()));
    auto const& thumbs = message["thumbs"];
    auto const& pictures = message["pictures"];
    // Thumbs win only when they form a non-empty array. For example, thumbs [] with pictures
    // ["a.png"] uses the pictures; if pictures is not an array either, no images are shown.
    auto const& shown = thumbs.isArray() && !thumbs.asArray().empty() ? thumbs : pictures;
    if (shown.isArray()) {
        for (auto const& entry : shown.asArray()) {
            if (!entry.isString())
                continue;
            auto source = sourceOf(entry.asString(), baseURL, paths, author);
            if (!source)
                continue;
            // The slot is the item count at this point, so the image keeps its place between the
            // content text and the link.
            images.emplace_back(load->m_items.size(), std::move(*source));
            load->m_items.push_back(nullptr);
        }
    }
    auto const& href = message[g_tmb_string_href];
    // A link that does not parse as a URL is left out.
    if (href.isString()) {
        if (auto url = foundation::NSURL::URLWithString(href.asString()))
            load->m_items.push_back(url);
    }

    // Text and link slots start settled; only image slots wait, and m_waiting counts them.
    load->m_settled.assign(load->m_items.size(), true);
    for (auto const& [slot, source] : images)
        load->m_settled[slot] = false;
    load->m_waiting = images.size();

    for (auto const& [imageSlot, source] : images) {
        auto const slot = imageSlot;
        if (source.web) {
            auto userInfo = objc::ref_cast<foundation::NSDictionary>(
                foundation::box(foundation::Value::dictionary({ { kSlotKey, static_cast<std::int64_t>(slot) } })));
            // A load that cannot start settles at once as empty, so the count still reaches zero.
            if (!runtime::net::loadWebImage(source.location, std::nullopt, load, userInfo))
                load->settle(slot, nullptr);
            continue;
        }
        // The read and decode run on the concurrent runner. A file that cannot be read or decoded
        // gives a null image, and the second lambda settles the slot with it.
        runtime::runInBackground(load.get(), runtime::BackgroundRunner::Concurrent,
            [file = source.location]() -> Ref<NSObject> {
                auto data = foundation::NSData::dataWithContentsOfFile(file);
                return data ? uikit::UIImage::imageWithData(data) : nullptr;
            },
            [slot](ShareSheetLoad& self, Ref<NSObject> image) { self.settle(slot, std::move(image)); });
    }
    if (load->m_waiting == 0) {
        // Nothing to wait for: answer on a later turn all the same, as a load would.
        runtime::runLater(load.get(), [](ShareSheetLoad& self) { self.settle(self.m_items.size(), nullptr); });
    }
    return load;
}

void ShareSheetLoad::imageLoaded(Ref<NSObject> data, std::string const&, long, Ref<foundation::NSDictionary> userInfo)
{
    auto const slot = static_cast<std::size_t>(foundation::unbox(userInfo)[kSlotKey].asInt());
    auto bytes = objc::ref_cast<foundation::NSData>(data);
    // A result that is not NSData settles as an empty slot.
    settle(slot, bytes ? uikit::UIImage::imageWithData(bytes) : nullptr);
}

void ShareSheetLoad::imageloadError(Ref<NSObject>, Ref<foundation::NSDictionary> userInfo)
{
    settle(static_cast<std::size_t>(foundation::unbox(userInfo)[kSlotKey].asInt()), nullptr);
}

void ShareSheetLoad::settle(std::size_t slot, Ref<NSObject> item)
{
    // An out-of-range slot skips the fill and only checks whether the load is finished.
    if (slot < m_items.size()) {
        // A second answer for the same slot is ignored and does not count down twice.
        if (m_settled[slot])
            return;
        m_settled[slot] = true;
        m_items[slot] = std::move(item);
        --m_waiting;
    }
    if (m_waiting != 0 || !m_done)
        return;
    std::vector<Ref<NSObject>> items;
    for (auto& entry : m_items)
        if (entry)
            items.push_back(std::move(entry));
    auto done = std::move(m_done);
    // A moved-from std::function is left unspecified; clearing it here makes finished() true and
    // keeps later settles from calling done again.
    m_done = nullptr;
    done(std::move(items));
}
