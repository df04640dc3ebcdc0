// Reading and changing file contents: readAsText:, readAsDataURL:, readAsBase64:, write:,
// writeAsBinary:, truncate:.

#include "bridge/file/tg_file.h"

#include "bridge/file/file_range_io.h"
#include "bridge/file/tg_file_error.h"
#include "platform/foundation/base64.h"
#include "platform/foundation/utf8.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"

namespace {

// Both ends, parameters `from` and `from` + 1, given as numbers, else the whole file.
std::optional<TGFileByteRange> rangeOf(runtime::CallArguments const& parameters, std::size_t from)
{
    // If either end is absent or not an integer, the whole file is read. readAsText takes its ends
    // from parameters 2 and 3, readEncoded from 1 and 2.
    auto const start = parameters.strictInteger(from);
    auto const end = parameters.strictInteger(from + 1);
    if (!start || !end)
        return std::nullopt;
    return TGFileByteRange { *start, *end };
}

}

void TGFile::readAsText(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto path = allowedPath(callbackId, parameters, 0, Access::read);
    if (!path)
        return;
    // Any read failure answers 1.
    auto bytes = TGFileReadRange(*path, rangeOf(parameters, 2));
    if (!bytes)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    std::string contents(bytes->begin(), bytes->end());
    // Invalid UTF-8 answers 5 instead of lossy text; a range that cuts through a multibyte
    // character does this too.
    if (!foundation::isValidUtf8(contents))
        return toErrorCallback(callbackId, TGFileErrorEncoding);
    toSucessCallback(callbackId, contents);
}

void TGFile::readAsDataURL(Ref<TGMethod> method)
{
    readEncoded(method, true);
}

void TGFile::readAsBase64(Ref<TGMethod> method)
{
    readEncoded(method, false);
}

void TGFile::readEncoded(Ref<TGMethod> const& method, bool asDataURL)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto text = parameters.string(0);
    // An absent or empty path answers 8.
    if (!text || text->empty())
        return toErrorCallback(callbackId, TGFileErrorSyntax);
    auto path = TGFileRoots::standardized(*text);
    if (!m_roots.allowRead(path))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    // A path with no known MIME type answers 5 before any read, for plain Base64 too.
    auto mimeType = JTPathUtil::getMimeTypeFromPath(path);
    if (!mimeType)
        return toErrorCallback(callbackId, TGFileErrorEncoding);
    auto bytes = TGFileReadRange(path, rangeOf(parameters, 1));
    // An empty file or range answers 1, just like a failed read.
    if (!bytes || bytes->empty())
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto base64 = foundation::base64Encoded(*bytes);
    toSucessCallback(callbackId, asDataURL ? "data:" + *mimeType + ";base64," + base64 : base64);
}

void TGFile::write(Ref<TGMethod> method)
{
    writeData(method, false);
}

void TGFile::writeAsBinary(Ref<TGMethod> method)
{
    writeData(method, true);
}

void TGFile::writeData(Ref<TGMethod> const& method, bool base64)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto pathText = parameters.string(0);
    if (!pathText)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto path = TGFileRoots::standardized(*pathText);
    auto text = parameters.string(1);
    std::optional<std::vector<std::uint8_t>> bytes;
    // A missing text, or Base64 that does not decode, answers 11 before permission is checked.
    if (text)
        bytes = base64 ? foundation::base64Decoded(*text) : std::vector<std::uint8_t>(text->begin(), text->end());
    if (!bytes)
        return toErrorCallback(callbackId, TGFileErrorTypeMismatch);
    if (!m_roots.allowWrite(path))
        return toErrorCallback(callbackId, TGFileErrorNoModification);
    // Position defaults to 0; a negative one answers 9 before any write.
    auto position = parameters.integer(2, 0);
    if (position < 0)
        return toErrorCallback(callbackId, TGFileErrorInvalidModification);
    auto written = TGFileWriteAt(path, *bytes, std::uint64_t(position));
    if (!written)
        return toErrorCallback(callbackId, TGFileErrorForModification(written.error()));
    // Answers the count TGFileWriteAt returns.
    toSucessCallback(callbackId, std::int64_t(*written));
}

void TGFile::truncate(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto path = allowedPath(callbackId, parameters, 0, Access::write);
    if (!path)
        return;
    // Both default to 0; a negative value answers 9 before the file is touched.
    auto size = parameters.integer(1, 0);
    auto position = parameters.integer(2, 0);
    if (size < 0 || position < 0)
        return toErrorCallback(callbackId, TGFileErrorInvalidModification);
    // The answer is the length TGFileKeepRange returns; its failures map through
    // TGFileErrorForModification.
    auto length = TGFileKeepRange(*path, std::uint64_t(size), std::uint64_t(position));
    if (!length)
        return toErrorCallback(callbackId, TGFileErrorForModification(length.error()));
    toSucessCallback(callbackId, std::int64_t(*length));
}
