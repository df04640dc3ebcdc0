/*
 * Turns a Gif description into GIF bytes in memory using giflib's encoder, and builds the test
 * animations. gifOf opens an encoder whose output callback appends to a string. It writes the
 * screen descriptor with the file palette, then, for each frame, an optional graphics control
 * extension, an image descriptor with the frame's own palette, and the frame's rows (in pass order
 * when interlaced). mapOf pads each palette to the power-of-two size giflib takes, and frees the
 * map through a unique_ptr. check turns each failed giflib call into a runtime_error.
 */
#include "tests/support/test_gifs.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace testpictures {

namespace {

// Output callback for EGifOpen: UserData is the string given there, so each chunk giflib emits is
// appended to it. Returning the whole length tells giflib every byte was taken.
int appendBytes(GifFileType* file, GifByteType const* bytes, int length)
{
    static_cast<std::string*>(file->UserData)->append(reinterpret_cast<char const*>(bytes), static_cast<std::size_t>(length));
    return length;
}

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib takes palettes of 2, 4, ... 256 colours; the rest is black.
std::unique_ptr<ColorMapObject, MapFreer> mapOf(std::vector<Colour> const& palette)
{
    // An empty palette gives no map, and a null map means no colour table is written.
    if (palette.empty())
        return nullptr;
    // Finds the smallest power of two, from 2 up, that holds the palette: 5 colours give 8, with
    // entries 5 to 7 left black; 1 colour gives 2.
    int size = 2;
    while (size < static_cast<int>(palette.size()))
        size *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType { 0, 0, 0 });
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType { static_cast<GifByteType>(palette[i].r), static_cast<GifByteType>(palette[i].g), static_cast<GifByteType>(palette[i].b) };
    return std::unique_ptr<ColorMapObject, MapFreer>(GifMakeMapObject(size, colours.data()));
}

void check(bool ok, char const* what)
{
    if (!ok)
        throw std::runtime_error(std::string("writing a GIF: ") + what);
}

}

GifFrame filledFrame(int left, int top, int width, int height, std::uint8_t index)
{
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indexes.assign(static_cast<std::size_t>(width) * height, index);
    return frame;
}

Gif filledFrames(int count, int width, int height, int delayCentiseconds)
{
    // Frame i takes index i % 4, so with 6 frames the colours run red, green, blue, white, red,
    // green.
    Gif gif { width, height, { kRed, kGreen, kBlue, kWhite }, {} };
    for (int i = 0; i < count; ++i) {
        gif.frames.push_back(filledFrame(0, 0, width, height, static_cast<std::uint8_t>(i % 4)));
        gif.frames.back().delayCentiseconds = delayCentiseconds;
    }
    return gif;
}

Gif movingPattern(int count, int width, int height)
{
    Gif gif { width, height, {}, {} };
    for (int i = 0; i < 256; ++i)
        gif.palette.push_back({ i, (i * 7) % 256, 255 - i, 255 });
    for (int n = 0; n < count; ++n) {
        GifFrame frame = filledFrame(0, 0, width, height, 0);
        // Diagonal bands that slide, under a disc that circles.
        int const cx = width / 2 + (width / 3) * ((n % 40) - 20) / 20, cy = height / 2 + (height / 3) * ((n * 3 % 40) - 20) / 20;
        int const radius = std::max(1, std::min(width, height) / 8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool const inDisc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
                // The bands' indexes stay below 255 because of % 255, so index 255 appears only
                // inside the disc.
                frame.indexes[static_cast<std::size_t>(y) * width + x] = inDisc ? 255 : static_cast<std::uint8_t>(((x + y + n * 4) / 6 + x * y / 997) % 255);
            }
        frame.delayCentiseconds = 4;
        gif.frames.push_back(std::move(frame));
    }
    return gif;
}

std::string gifOf(Gif const& gif)
{
    std::string bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, &appendBytes, &error);
    check(file, "open");
    // Marks the file as GIF89, the version that carries the graphics control extensions written
    // below.
    EGifSetGifVersion(file, true);
    auto const screenMap = mapOf(gif.palette);
    // Uses colour resolution 8 and background index 0; a null screenMap leaves the file without a
    // global palette.
    check(EGifPutScreenDesc(file, gif.width, gif.height, 8, 0, screenMap.get()) == GIF_OK, "screen");
    for (auto const& frame : gif.frames) {
        if (frame.control) {
            // The user-input flag stays off, and a transparentIndex of -1 reaches giflib
            // unchanged.
            GraphicsControlBlock control { frame.disposal, false, frame.delayCentiseconds, frame.transparentIndex };
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            check(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK, "control block");
        }
        auto const frameMap = mapOf(frame.palette);
        // giflib drops, without freeing, the copy of a frame's own palette when the next frame
        // has none.
        if (!frameMap && file->Image.ColorMap) {
            GifFreeMapObject(file->Image.ColorMap);
            file->Image.ColorMap = nullptr;
        }
        check(EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, frame.interlaced, frameMap.get()) == GIF_OK, "frame");
        // giflib writes rows as given: an interlaced frame's go in their passes' order.
        std::vector<int> rows;
        if (frame.interlaced) {
            // Passes run rows 0, 8, 16..., then 4, 12..., then 2, 6, 10..., then the odd rows. For
            // height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            for (int start : { 0, 4, 2, 1 })
                for (int y = start; y < frame.height; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            // EGifPutLine takes a non-const pointer, hence the cast. Row y starts y * width
            // indexes into the frame.
            auto* row = const_cast<GifByteType*>(frame.indexes.data() + static_cast<std::size_t>(y) * frame.width);
            check(EGifPutLine(file, row, frame.width) == GIF_OK, "row");
        }
    }
    // Closing flushes the last data through appendBytes, so bytes is complete only after this
    // succeeds.
    check(EGifCloseFile(file, &error) == GIF_OK, "close");
    return bytes;
}

}
