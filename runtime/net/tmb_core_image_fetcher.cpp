/*
 * Loads an image over HTTP or HTTPS and answers its delegate on the main loop. load runs on a
 * global queue and first works out the file to save to. fetch then drives one blocking libcurl
 * easy transfer whose callbacks feed a Download. The Download bounds the body and keeps it in
 * memory; with a target, it also streams the body to an AtomicFileWriter opened at the first byte.
 * The file is committed only on success, and the result is posted to the delegate if it still
 * exists: an error, or the data with its saved path and format.
 */
#include "runtime/net/tmb_core_image_fetcher.h"

#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "runtime/net/download_file_name.h"
#include "runtime/net/image_format.h"
#include "platform/foundation/ns_url_error.h"

#include <curl/curl.h>

#include <cctype>
#include <string_view>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>

OBJC_DEFINE_CLASS(TMBCoreImageFetcher)

namespace {

using foundation::Error;
using foundation::ErrorOr;
using foundation::Value;

// In seconds: 30 to connect and 120 for the whole transfer; at most 10 redirects are followed.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 120;
constexpr long kMaxImageRedirects = 10;

// The last part of the URL's path, before any query or fragment.
std::string lastPathPart(std::string const& url)
{
    auto path = url.substr(0, url.find_first_of("?#"));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save path names: a folder (ending in "/" or existing) gets one named after the URL.
std::filesystem::path saveTarget(std::string const& url, std::string savePath)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    // An error from is_directory is ignored, so a path that cannot be checked is taken as a file
    // name. A path of /tmp/img/ and a URL ending in cat.png name the file /tmp/img/ plus what
    // safeDownloadFileName makes of cat.png, or /tmp/img/image when that is empty.
    if (savePath.ends_with('/') || fs::is_directory(savePath, ignored)) {
        auto name = safeDownloadFileName(lastPathPart(url));
        savePath = (fs::path(savePath) / (name.empty() ? "image" : name)).string();
    }
    return savePath;
}

// The file name a Content-Disposition header suggests (filename*=UTF-8''... before
// filename=...), as sent: the caller makes it safe.
std::string suggestedFileName(std::string const& header)
{
    // The lower-case copy is used only to find the keys; values are read from the original header
    // at the same offsets, so they keep their case.
    auto lower = header;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto valueAt = [&](std::size_t at) {
        std::string value;
        // A quoted value runs to the next unescaped quote or to the end, and a backslash takes the
        // next byte as it is. An unquoted value runs to ';' with trailing white space removed.
        if (at < header.size() && header[at] == '"') {
            for (std::size_t i = at + 1; i < header.size() && header[i] != '"'; ++i) {
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value += header[i];
            }
            return value;
        }
        auto end = header.find(';', at);
        value = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.pop_back();
        return value;
    };
    if (auto star = lower.find("filename*="); star != std::string::npos) {
        // 10 is the length of "filename*=". Only the part after the first '' is kept, with each %
        // and two hex digits turned into that byte, so UTF-8''a%20b.png gives "a b.png". A value
        // without '' falls back to filename=.
        auto value = valueAt(star + 10);
        if (auto quote = value.find("''"); quote != std::string::npos) {
            std::string decoded;
            value = value.substr(quote + 2);
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1]))
                    && std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
                    decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    decoded += value[i];
                }
            }
            return decoded;
        }
    }
    for (std::size_t at = lower.find("filename="); at != std::string::npos; at = lower.find("filename=", at + 1)) {
        // A match counts only at the start or after ';' or white space, so a key that merely ends
        // in filename= is passed over; 9 is the length of "filename=".
        if (at == 0 || lower[at - 1] == ';' || std::isspace(static_cast<unsigned char>(lower[at - 1])))
            return valueAt(at + 9);
    }
    return {};
}

// One fetch: the body, bounded, kept in memory for the delegate and, with a target, written to
// it as it arrives.
struct Download {
    // Checked against each chunk and also given to libcurl as the largest declared size it
    // accepts.
    std::int64_t maxBodyLength;
    // The transfer, asked for the declared length when the body starts.
    CURL* transfer { nullptr };
    std::optional<std::filesystem::path> target;
    // With a folder to save into named by the response: the folder and the URL's fallback name.
    std::optional<std::filesystem::path> namingFolder;
    std::string fallbackName;
    std::string suggestedName;
    Value::Bytes body;
    // Opened on demand by openFile: at the first body chunk, or in finish for an empty body.
    std::optional<foundation::AtomicFileWriter> file;
    // Set by a callback that refused bytes; fetch reports it ahead of libcurl's own write error.
    std::optional<Error> failure;

    Error tooLong() const
    {
        return Error { NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
            "the image is longer than " + std::to_string(maxBodyLength) + " bytes" };
    }

    ErrorOr<void> openFile()
    {
        // By the time the first body byte arrives the headers are in, so suggestedName holds the
        // last Content-Disposition name; a name that safeDownloadFileName empties falls back to
        // the URL's name.
        if (namingFolder) {
            auto name = safeDownloadFileName(suggestedName);
            if (name.empty())
                name = fallbackName;
            target = *namingFolder / name;
        }
        // Missing parent folders are created before the writer begins.
        if (auto made = foundation::NSFileManager::defaultManager().createDirectoryAtPath(target->parent_path(), true); !made)
            return std::move(made).error();
        auto writer = foundation::AtomicFileWriter::begin(*target);
        if (!writer)
            return std::move(writer).error();
        file.emplace(std::move(writer).value());
        return {};
    }

    bool receive(std::span<std::uint8_t const> bytes)
    {
        // The bound is checked before anything is written. With a bound of 100, 90 bytes held and
        // a 20-byte chunk, 110 > 100 fails the download, and the false return makes receiveBody
        // refuse the chunk.
        if (static_cast<std::int64_t>(body.size() + bytes.size()) > maxBodyLength) {
            failure = tooLong();
            return false;
        }
        if (target) {
            // The file opens on the first chunk, and each chunk is appended to it before being
            // kept in memory; a failure to open or write ends the download with that error.
            auto written = file ? ErrorOr<void>() : openFile();
            if (written)
                written = file->append(bytes);
            if (!written) {
                failure = std::move(written).error();
                return false;
            }
        }
        // This runs only on the first chunk and only while the transfer handle is set, so the
        // reserve happens at most once per download.
        if (body.empty() && transfer)
            reserveDeclaredLength();
        body.insert(body.end(), bytes.begin(), bytes.end());
        return true;
    }

    // Room for the length the server declares (within the bound), so a long body is not
    // copied and faulted in again each time the buffer grows. Its pages come one fault at a
    // time as the bytes arrive: making them all in one call holds the process's memory map
    // for that long, and a module loading beside the transfers waits on it.
    void reserveDeclaredLength()
    {
        curl_off_t declared = -1;
        // An unknown, zero or failed length leaves the buffer to grow as bytes come; a larger one
        // is clamped to maxBodyLength.
        if (curl_easy_getinfo(transfer, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK || declared <= 0)
            return;
        body.reserve(static_cast<std::size_t>(std::min<std::int64_t>(declared, maxBodyLength)));
    }

    // Where the image was saved: "" without a target.
    ErrorOr<std::string> finish()
    {
        if (!target)
            return std::string();
        // A response with no body never opened the file, so it is opened here and an empty file is
        // committed.
        if (!file) {
            if (auto opened = openFile(); !opened)
                return std::move(opened).error();
        }
        if (auto committed = file->commit(); !committed)
            return std::move(committed).error();
        return target->string();
    }
};

// Keeps the last Content-Disposition seen (a redirect's answer is followed by the next one).
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& download = *static_cast<Download*>(context);
    std::string_view line(data, size * count);
    constexpr std::string_view kName = "content-disposition:";
    // Lines no longer than the name cannot carry a value. The name is compared ignoring ASCII
    // case, and the value keeps its case, minus the trailing CR and LF.
    if (line.size() > kName.size()) {
        std::string head(line.substr(0, kName.size()));
        for (auto& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == kName) {
            std::string value(line.substr(kName.size()));
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.pop_back();
            download.suggestedName = suggestedFileName(value);
        }
    }
    // Returning the full length tells libcurl the line was taken; any other count would abort the
    // transfer.
    return size * count;
}

// Called about once a second while a transfer stalls, and more often while it moves.
int checkCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return dispatch::backgroundWorkCancelled() ? 1 : 0; }

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* download)
{
    auto const bytes = std::span(reinterpret_cast<std::uint8_t const*>(data), size * count);
    // Returning 0 instead of the chunk length makes libcurl end the transfer with a write error,
    // which fetch replaces with download.failure.
    return static_cast<Download*>(download)->receive(bytes) ? bytes.size() : 0;
}

ErrorOr<void> fetch(std::string const& url, Download& download)
{
    static std::once_flag initialised;
    // curl_global_init runs once for the process, before the first easy handle is made.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The unique_ptr frees the easy handle on every return path.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Error { NSURLErrorDomain, NSURLErrorUnknown, "cannot start a transfer" };
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Both the first URL and every redirect are limited to http and https.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, kMaxImageRedirects);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, as libcurl asks of
    // multi-threaded programs.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // A declared length past the bound ends the transfer before any body arrives.
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download.maxBodyLength));
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, checkCancelled);
    // Progress must be switched on for checkCancelled to be called at all; its nonzero return
    // aborts the transfer.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &download);
    // The header callback is set only when the response may name the file, so suggestedName stays
    // empty otherwise.
    if (download.namingFolder) {
        curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, receiveHeader);
        curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &download);
    }
    // The handle is exposed to the Download only while curl_easy_perform runs, for
    // reserveDeclaredLength.
    download.transfer = curl.get();
    auto result = curl_easy_perform(curl.get());
    download.transfer = nullptr;
    // A refusal by the Download is reported first, since libcurl then reports only a write error.
    // Next comes a declared size past the bound, then any other libcurl failure, and last an HTTP
    // status of 400 or more. Statuses below 400 succeed, with redirects already followed.
    if (download.failure)
        return *download.failure;
    if (result == CURLE_FILESIZE_EXCEEDED)
        return download.tooLong();
    if (result != CURLE_OK)
        return Error { NSURLErrorDomain, NSURLErrorUnknown, curl_easy_strerror(result) };
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return Error { NSURLErrorDomain, NSURLErrorBadServerResponse, "the server answered " + std::to_string(status) };
    return {};
}

}

void TMBCoreImageFetcher::defineMethods(objc::ClassBuilder<TMBCoreImageFetcher>& b)
{
    b.classMethod("shared", &TMBCoreImageFetcher::shared);
    b.method("loadImage:savePath:delegate:withUserInfo:maxBodyLength:", &TMBCoreImageFetcher::loadImageByName);
    b.method("loadImage:savePath:delegate:withUserInfo:maxBodyLength:namedByResponse:", &TMBCoreImageFetcher::loadImageNamedByResponse);
    b.method("loadImage:withDelegate:withContext:", &TMBCoreImageFetcher::loadImageWithDelegate);
}

Ref<TMBCoreImageFetcher> TMBCoreImageFetcher::shared()
{
    // One fetcher for the process, made on the first call.
    static Ref<TMBCoreImageFetcher> const loader = objc::make<TMBCoreImageFetcher>();
    return loader;
}

void TMBCoreImageFetcher::loadImageByName(std::string url, std::string savePath, Ref<NSObject> delegate,
    Ref<foundation::NSDictionary> userInfo, long maxBodyLength)
{
    // An empty save path means the image is only kept in memory.
    loadImage(std::move(url), savePath.empty() ? std::nullopt : std::optional(std::move(savePath)), std::move(delegate),
        std::move(userInfo), maxBodyLength);
}

void TMBCoreImageFetcher::loadImageNamedByResponse(std::string url, std::string savePath, Ref<NSObject> delegate,
    Ref<foundation::NSDictionary> userInfo, long maxBodyLength, bool namedByResponse)
{
    loadImage(std::move(url), savePath.empty() ? std::nullopt : std::optional(std::move(savePath)), std::move(delegate),
        std::move(userInfo), maxBodyLength, namedByResponse ? SaveNaming::byResponse : SaveNaming::byURL);
}

void TMBCoreImageFetcher::loadImage(std::string url, std::optional<std::string> savePath, Ref<NSObject> delegate,
    Ref<foundation::NSDictionary> userInfo, std::int64_t maxBodyLength, SaveNaming naming)
{
    load(std::move(url), std::move(savePath), std::move(delegate), std::move(userInfo), maxBodyLength, Answer::withPath, naming);
}

void TMBCoreImageFetcher::loadImageWithDelegate(std::string url, Ref<NSObject> delegate, Ref<foundation::NSDictionary> context)
{
    // This form never saves and answers with the data only, bounded by kDefaultMaxBodyLength.
    load(std::move(url), std::nullopt, std::move(delegate), std::move(context), kDefaultMaxBodyLength, Answer::dataOnly,
        SaveNaming::byURL);
}

void TMBCoreImageFetcher::load(std::string url, std::optional<std::string> savePath, Ref<NSObject> delegate,
    Ref<foundation::NSDictionary> userInfo, std::int64_t maxBodyLength, Answer answer, SaveNaming naming)
{
    // The delegate is held weakly, so a pending load does not keep it alive; userInfo is held
    // until the answer is delivered.
    Weak<NSObject> weakDelegate(delegate);
    dispatch::globalQueue().async([url = std::move(url), savePath = std::move(savePath), weakDelegate, userInfo, maxBodyLength,
                                      answer, naming] {
        // Shared so that the main-loop closure can take the body after this closure has returned.
        auto download = std::make_shared<Download>();
        download->maxBodyLength = maxBodyLength;
        if (savePath)
            download->target = saveTarget(url, *savePath);
        std::error_code ignored;
        // Naming by response applies only when the save path is a folder: the folder is the
        // target's parent, and the URL-derived name is the fallback.
        if (savePath && naming == SaveNaming::byResponse
            && (savePath->ends_with('/') || std::filesystem::is_directory(*savePath, ignored))) {
            download->namingFolder = download->target->parent_path();
            download->fallbackName = download->target->filename().string();
        }
        auto fetched = fetch(url, *download);
        // The process is ending: the load is left unanswered, its partial file gone with the writer.
        if (dispatch::backgroundWorkCancelled())
            return;
        // The file is committed only after a successful fetch; on failure finish is skipped and
        // the fetch error is kept.
        ErrorOr<std::string> path = fetched ? download->finish() : ErrorOr<std::string>(std::move(fetched).error());
        // The writer is closed here, on the worker thread, before the answer is posted.
        download->file.reset();
        dispatch::MainLoop::main().post([download, path = std::move(path), weakDelegate, userInfo, answer] {
            // A delegate that is gone by delivery time gets nothing.
            auto delegate = weakDelegate.lock();
            if (!delegate)
                return;
            if (!path) {
                auto error = foundation::NSError::create(path.error());
                // Each delegate message is sent only if the delegate responds to it; otherwise
                // that answer is dropped.
                if (delegate->respondsToSelector("imageloadError:userInfo:"))
                    objc::send(delegate, "imageloadError:userInfo:", error, userInfo);
                return;
            }
            // The format is read before the body is moved into the NSData.
            long const type = qn_imageFormat(download->body);
            Ref<NSObject> image = foundation::NSData::create(std::move(download->body));
            if (answer == Answer::dataOnly) {
                if (delegate->respondsToSelector("imageLoaded:userInfo:"))
                    objc::send(delegate, "imageLoaded:userInfo:", image, userInfo);
                return;
            }
            // The path is where the file was committed, or "" when there was no save path.
            if (delegate->respondsToSelector("imageLoaded:imagePath:type:userInfo:"))
                objc::send(delegate, "imageLoaded:imagePath:type:userInfo:", image, *path, type, userInfo);
        });
    });
}
