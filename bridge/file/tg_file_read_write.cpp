// Reading and changing file contents: readAsText:, readAsDataURL:, readAsBase64:, write:,
// writeAsBinary:, truncate:.

#include "bridge/file/tg_file.h"

#include "bridge/file/base64.h"
#include "bridge/file/file_range_io.h"
#include "bridge/file/tg_file_call.h"
#include "bridge/file/tg_file_error.h"
#include "platform/foundation/utf8.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

using foundation::Value;

namespace {

// Both ends given as numbers, else the whole file.
std::optional<TGFileByteRange> rangeOf(Value const& start, Value const& end)
{
    if (!start.isNumber() || !end.isNumber())
        return std::nullopt;
    return TGFileByteRange { start.asInt(), end.asInt() };
}

}

void TGFile::readAsText(Ref<TGMethod> method)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto path = allowedPath(*call, 0, Access::read);
    if (!path)
        return;
    auto bytes = TGFileReadRange(*path, rangeOf(call->parameter(2), call->parameter(3)));
    if (!bytes)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    std::string contents(bytes->begin(), bytes->end());
    if (!foundation::isValidUtf8(contents))
        return toErrorCallback(call->callbackId, TGFileErrorEncoding);
    toSucessCallback(call->callbackId, contents);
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
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto text = call->stringParameter(0);
    if (!text || text->empty())
        return toErrorCallback(call->callbackId, TGFileErrorSyntax);
    auto path = TGFileRoots::standardized(*text);
    if (!m_roots.allowRead(path))
        return toErrorCallback(call->callbackId, TGFileErrorNotReadable);
    auto mimeType = JTPathUtil::getMimeTypeFromPath(path);
    if (!mimeType)
        return toErrorCallback(call->callbackId, TGFileErrorEncoding);
    auto bytes = TGFileReadRange(path, rangeOf(call->parameter(1), call->parameter(2)));
    if (!bytes || bytes->empty())
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    auto base64 = TGBase64Encode(*bytes);
    toSucessCallback(call->callbackId, asDataURL ? "data:" + *mimeType + ";base64," + base64 : base64);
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
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto pathText = call->stringParameter(0);
    if (!pathText)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    auto path = TGFileRoots::standardized(*pathText);
    auto text = call->stringParameter(1);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (text)
        bytes = base64 ? TGBase64Decode(*text) : std::vector<std::uint8_t>(text->begin(), text->end());
    if (!bytes)
        return toErrorCallback(call->callbackId, TGFileErrorTypeMismatch);
    if (!m_roots.allowWrite(path))
        return toErrorCallback(call->callbackId, TGFileErrorNoModification);
    auto position = TGPluginParamHelper::getIntValue(call->parameter(2), 0);
    if (position < 0)
        return toErrorCallback(call->callbackId, TGFileErrorInvalidModification);
    auto written = TGFileWriteAt(path, *bytes, std::uint64_t(position));
    if (!written)
        return toErrorCallback(call->callbackId, TGFileErrorForModification(written.error()));
    toSucessCallback(call->callbackId, std::int64_t(*written));
}

void TGFile::truncate(Ref<TGMethod> method)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto path = allowedPath(*call, 0, Access::write);
    if (!path)
        return;
    auto size = TGPluginParamHelper::getIntValue(call->parameter(1), 0);
    auto position = TGPluginParamHelper::getIntValue(call->parameter(2), 0);
    if (size < 0 || position < 0)
        return toErrorCallback(call->callbackId, TGFileErrorInvalidModification);
    auto length = TGFileKeepRange(*path, std::uint64_t(size), std::uint64_t(position));
    if (!length)
        return toErrorCallback(call->callbackId, TGFileErrorForModification(length.error()));
    toSucessCallback(call->callbackId, std::int64_t(*length));
}
