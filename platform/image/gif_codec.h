#pragma once

// GIF as straight RGBA on a transparent screen of the file's size: giflib reads the records, our
// own decoder the pixels (gif_lzw.h). An index reads
// every frame's facts in one pass and skips its pixels; a reader composites the frames in order,
// one at a time, as a viewer shows them: each frame's pixels laid over what the frame before it
// left (its disposal), transparent ones letting it show through, interlaced rows in their places,
// a frame's own palette before the file's. A reader holds the screen and, while a frame that
// restores what lay under it is shown, that part of the screen; of the frames only the row
// being decoded.
// Values and pure functions, safe from any thread (one reader used from one thread at a time).

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// What a frame leaves on the screen for the next one.
enum class TGZGIFDisposal : int {
    unspecified = 0,
    keep = 1,
    // Its rectangle becomes transparent.
    background = 2,
    // Its rectangle shows again what lay there before it.
    previous = 3,
};

struct TGZGIFFrame {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    bool interlaced { false };
    TGZGIFDisposal disposal { TGZGIFDisposal::unspecified };
    // -1 for none.
    int transparentIndex { -1 };
    // Hundredths of a second as stored; none without a graphic control block.
    std::optional<int> delayCentiseconds;
};

struct TGZGIFIndex {
    int width { 0 };
    int height { 0 };
    // A damaged frame ends the list at the whole frames before it.
    std::vector<TGZGIFFrame> frames;
};

// Fails, before allocating, when the screen has more than maxPixels pixels.
foundation::ErrorOr<TGZGIFIndex> TGZIndexGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);

// Reads the bytes where they are: they must outlive the reader.
class TGZGIFReader {
public:
    // Fails, before allocating, when the screen has more than maxPixels pixels.
    static foundation::ErrorOr<TGZGIFReader> open(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);

    TGZGIFReader(TGZGIFReader&&) noexcept;
    TGZGIFReader& operator=(TGZGIFReader&&) noexcept;
    ~TGZGIFReader();

    // How many frames have been composited.
    std::size_t position() const;
    // Composites the next frame and answers the screen as it then shows, valid until the next
    // call. Fails after the last frame and on damage; after a failure it reads nothing more.
    foundation::ErrorOr<TGZBitmap const*> next();
    // The screen as it shows, moved out; the reader reads nothing more.
    TGZBitmap takeScreen();

private:
    struct State;
    explicit TGZGIFReader(std::unique_ptr<State>);
    std::unique_ptr<State> m_state;
};

// The first frame alone.
foundation::ErrorOr<TGZBitmap> TGZDecodeGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
