#include "platform/image/gif_codec.h"

#include "platform/foundation/late_bound_library.h"
#include "platform/image/gif_lzw.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// Bound at the first picture of this kind, so a run that reads none never maps the library.
#define VX_GIF_FUNCTIONS(X) \
    X(DGifCloseFile) \
    X(DGifExtensionToGCB) \
    X(DGifGetCode) \
    X(DGifGetCodeNext) \
    X(DGifGetExtension) \
    X(DGifGetExtensionNext) \
    X(DGifGetImageDesc) \
    X(DGifGetRecordType) \
    X(DGifOpen)

namespace giflib {
VX_LATE_BOUND_DECLARE(VX_GIF_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_GIF_FUNCTIONS, "giflib", "libgif.so.7")
}

constexpr char kGIFErrorDomain[] = "TGZGIFErrorDomain";

foundation::Error gifError(std::string message) { return { kGIFErrorDomain, 1, std::move(message) }; }

struct GifCursor {
    std::span<std::uint8_t const> bytes;
    std::size_t offset { 0 };
};

int readGif(GifFileType* file, GifByteType* out, int length)
{
    auto& cursor = *static_cast<GifCursor*>(file->UserData);
    auto const count = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), cursor.bytes.size() - cursor.offset);
    std::memcpy(out, cursor.bytes.data() + cursor.offset, count);
    cursor.offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* file) const
    {
        int error = 0;
        giflib::DGifCloseFile(file, &error);
    }
};

// The cursor is giflib's user data, so it stays where it is while the file moves.
struct OpenedGif {
    std::unique_ptr<GifCursor> cursor;
    std::unique_ptr<GifFileType, GifCloser> file;
    int width { 0 };
    int height { 0 };
    std::uint64_t maxPixels { 0 };
};

bool fits(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) { return width * height <= maxPixels; }

foundation::ErrorOr<OpenedGif> openGif(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    // The screen's size is read from the header before giflib allocates anything.
    if (bytes.size() < 10)
        return gifError("not a GIF");
    if (!fits(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8, maxPixels))
        return gifError("more than " + std::to_string(maxPixels) + " pixels");
    OpenedGif gif { std::make_unique<GifCursor>(GifCursor { bytes }), nullptr, 0, 0, maxPixels };
    int error = 0;
    gif.file.reset(giflib::DGifOpen(gif.cursor.get(), &readGif, &error));
    if (!gif.file)
        return gifError("not a GIF");
    gif.width = gif.file->SWidth;
    gif.height = gif.file->SHeight;
    if (gif.width <= 0 || gif.height <= 0)
        return gifError("an empty screen");
    return gif;
}

// Reads the records up to the next frame's pixels; the graphic control block before it gives
// its delay, disposal and transparency. False at the end of the file.
foundation::ErrorOr<bool> readToFrame(OpenedGif& gif, TGZGIFFrame& frame)
{
    GifFileType* file = gif.file.get();
    frame = {};
    while (true) {
        GifRecordType record;
        if (giflib::DGifGetRecordType(file, &record) == GIF_ERROR)
            return gifError("a damaged GIF");
        if (record == TERMINATE_RECORD_TYPE)
            return false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* data = nullptr;
            if (giflib::DGifGetExtension(file, &code, &data) == GIF_ERROR)
                return gifError("a damaged extension");
            GraphicsControlBlock control;
            if (data && code == GRAPHICS_EXT_FUNC_CODE && giflib::DGifExtensionToGCB(data[0], data + 1, &control) == GIF_OK) {
                frame.delayCentiseconds = control.DelayTime;
                frame.transparentIndex = control.TransparentColor;
                frame.disposal = control.DisposalMode >= DISPOSE_DO_NOT && control.DisposalMode <= DISPOSE_PREVIOUS
                    ? static_cast<TGZGIFDisposal>(control.DisposalMode) : TGZGIFDisposal::unspecified;
            }
            while (data) {
                if (giflib::DGifGetExtensionNext(file, &data) == GIF_ERROR)
                    return gifError("a damaged extension");
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (giflib::DGifGetImageDesc(file) == GIF_ERROR)
            return gifError("a damaged frame");
        GifImageDesc const& desc = file->Image;
        // However little of it the screen shows, all of a frame's pixels are decoded.
        if (desc.Width <= 0 || desc.Height <= 0 || !fits(desc.Width, desc.Height, gif.maxPixels))
            return gifError("a frame too large");
        if (!desc.ColorMap && !file->SColorMap)
            return gifError("a frame without colours");
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.interlaced = desc.Interlace;
        return true;
    }
}

struct Span {
    int x0 { 0 }, y0 { 0 }, x1 { 0 }, y1 { 0 };
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    std::size_t rowBytes() const { return static_cast<std::size_t>(x1 - x0) * 4; }
};

// The part of a frame the screen shows.
Span onScreen(TGZGIFFrame const& frame, int width, int height)
{
    return { std::clamp(frame.left, 0, width), std::clamp(frame.top, 0, height),
        std::clamp(frame.left + frame.width, 0, width), std::clamp(frame.top + frame.height, 0, height) };
}

// Rows as an interlaced frame stores them: every eighth from 0, every eighth from 4, every
// fourth from 2, every second from 1.
template<class Row>
bool forEachStoredRow(int height, bool interlaced, Row row)
{
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y))
                return false;
        return true;
    }
    static constexpr int offsets[] = { 0, 4, 2, 1 };
    static constexpr int steps[] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass)
        for (int y = offsets[pass]; y < height; y += steps[pass])
            if (!row(y))
                return false;
    return true;
}

}

foundation::ErrorOr<TGZGIFIndex> TGZIndexGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto gif = openGif(bytes, maxPixels);
    if (!gif)
        return gif.error();
    TGZGIFIndex index { gif->width, gif->height, {} };
    TGZGIFFrame frame;
    while (true) {
        auto found = readToFrame(*gif, frame);
        if (!found || !*found)
            break;
        // The pixels are skipped as they are stored, never decoded.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (giflib::DGifGetCode(gif->file.get(), &codeSize, &block) == GIF_ERROR)
            break;
        bool whole = true;
        while (block && whole)
            whole = giflib::DGifGetCodeNext(gif->file.get(), &block) != GIF_ERROR;
        if (!whole)
            break;
        index.frames.push_back(frame);
    }
    return index;
}

struct TGZGIFReader::State {
    OpenedGif gif;
    TGZBitmap screen;
    std::size_t position { 0 };
    bool failed { false };
    // The frame shown last, whose disposal applies before the next is laid.
    TGZGIFDisposal shownDisposal { TGZGIFDisposal::unspecified };
    Span shown;
    // What lay under the frame shown last, when it restores that.
    std::vector<std::uint8_t> under;

    std::uint8_t* at(int x, int y) { return screen.pixels.data() + (static_cast<std::size_t>(y) * screen.width + x) * 4; }
    void dispose();
    bool lay(TGZGIFFrame const&);
};

void TGZGIFReader::State::dispose()
{
    if (shown.empty())
        return;
    if (shownDisposal == TGZGIFDisposal::background) {
        for (int y = shown.y0; y < shown.y1; ++y)
            std::memset(at(shown.x0, y), 0, shown.rowBytes());
    } else if (shownDisposal == TGZGIFDisposal::previous) {
        std::uint8_t const* from = under.data();
        for (int y = shown.y0; y < shown.y1; ++y, from += shown.rowBytes())
            std::memcpy(at(shown.x0, y), from, shown.rowBytes());
    }
}

bool TGZGIFReader::State::lay(TGZGIFFrame const& frame)
{
    GifFileType* file = gif.file.get();
    ColorMapObject const* colours = file->Image.ColorMap ? file->Image.ColorMap : file->SColorMap;
    // Each index's pixel as it lies in memory; transparent and missing ones are not laid.
    std::array<std::uint32_t, 256> pixel {};
    std::array<bool, 256> opaque {};
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
        GifColorType const c = colours->Colors[i];
        std::uint8_t const rgba[4] = { c.Red, c.Green, c.Blue, 255 };
        std::memcpy(&pixel[i], rgba, 4);
        opaque[i] = i != frame.transparentIndex;
    }
    Span const span = onScreen(frame, screen.width, screen.height);
    if (frame.disposal == TGZGIFDisposal::previous) {
        under.resize(span.empty() ? 0 : span.rowBytes() * (span.y1 - span.y0));
        // A frame off the screen keeps nothing (and has no buffer to copy into).
        std::uint8_t* to = under.data();
        for (int y = span.y0; !span.empty() && y < span.y1; ++y, to += span.rowBytes())
            std::memcpy(to, at(span.x0, y), span.rowBytes());
    } else {
        under.clear();
        under.shrink_to_fit();
    }
    // The coded blocks come through giflib; the pixels are decoded here.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (giflib::DGifGetCode(file, &codeSize, &block) == GIF_ERROR)
        return false;
    bool handedFirst = false;
    TGZGIFLZWDecoder decoder(codeSize, frame.width, [&](std::span<std::uint8_t const>& coded) {
        if (handedFirst && block && giflib::DGifGetCodeNext(file, &block) == GIF_ERROR)
            block = nullptr;
        handedFirst = true;
        if (!block)
            return false;
        coded = { block + 1, block[0] };
        return true;
    });
    bool ended = false;
    bool const laid = forEachStoredRow(frame.height, frame.interlaced, [&](int row) {
        std::uint8_t const* in = nullptr;
        auto const status = ended ? TGZGIFLZWDecoder::Status::ended : decoder.nextRow(in);
        // Data that ends early leaves the rest of the frame undrawn.
        ended = status == TGZGIFLZWDecoder::Status::ended;
        if (status != TGZGIFLZWDecoder::Status::row)
            return ended;
        int const y = frame.top + row;
        if (y < span.y0 || y >= span.y1)
            return true;
        in += span.x0 - frame.left;
        std::uint8_t* out = at(span.x0, y);
        for (int x = span.x0; x < span.x1; ++x, ++in, out += 4)
            if (opaque[*in])
                std::memcpy(out, &pixel[*in], 4);
        return true;
    });
    // What is left of the coded blocks, so the next record is read where it starts.
    while (block) {
        if (giflib::DGifGetCodeNext(file, &block) == GIF_ERROR)
            return false;
    }
    shownDisposal = frame.disposal;
    shown = span;
    return laid;
}

TGZGIFReader::TGZGIFReader(std::unique_ptr<State> state) : m_state(std::move(state)) { }
TGZGIFReader::TGZGIFReader(TGZGIFReader&&) noexcept = default;
TGZGIFReader& TGZGIFReader::operator=(TGZGIFReader&&) noexcept = default;
TGZGIFReader::~TGZGIFReader() = default;

foundation::ErrorOr<TGZGIFReader> TGZGIFReader::open(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto gif = openGif(bytes, maxPixels);
    if (!gif)
        return gif.error();
    auto state = std::make_unique<State>();
    state->gif = std::move(*gif);
    state->screen = TGZBitmap { state->gif.width, state->gif.height, 4, {} };
    TGZAllocatePixels(state->screen);
    // The screen starts transparent: frames lay only their opaque pixels over it.
    std::memset(state->screen.pixels.data(), 0, state->screen.pixels.size());
    return TGZGIFReader(std::move(state));
}

std::size_t TGZGIFReader::position() const { return m_state->position; }

foundation::ErrorOr<TGZBitmap const*> TGZGIFReader::next()
{
    State& state = *m_state;
    if (state.failed)
        return gifError("no more frames");
    TGZGIFFrame frame;
    auto found = readToFrame(state.gif, frame);
    if (!found || !*found) {
        state.failed = true;
        return found ? gifError("no more frames") : found.error();
    }
    state.dispose();
    if (!state.lay(frame)) {
        state.failed = true;
        return gifError("a damaged frame");
    }
    ++state.position;
    return &state.screen;
}

TGZBitmap TGZGIFReader::takeScreen()
{
    m_state->failed = true;
    return std::move(m_state->screen);
}

foundation::ErrorOr<TGZBitmap> TGZDecodeGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    auto reader = TGZGIFReader::open(bytes, maxPixels);
    if (!reader)
        return reader.error();
    auto first = reader->next();
    if (!first)
        return first.error();
    return reader->takeScreen();
}
