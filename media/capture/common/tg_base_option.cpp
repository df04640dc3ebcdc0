/*
 * Script-visible properties of the shared option record, and the base parse. The base parse fills
 * the save path and the anchor rectangle from an options dictionary. readCoordinate turns each of
 * left, top, width and height into a value: from a number, its clamped integer part; from a
 * measurement text, a value against the staff rectangle's width or height. The rectangle is built
 * in a local and copied to m_rect only while rectValid still holds, so a caller must set rectValid
 * before parse for the anchor to be taken.
 */
#include "media/capture/common/tg_base_option.h"

#include "platform/foundation/coercion.h"
#include "platform/objc/class_builder.h"
#include "runtime/arguments/measurement.h"
#include "runtime/constants/tmb_strings.h"

OBJC_DEFINE_CLASS(TGBaseOption)

void TGBaseOption::defineMethods(objc::ClassBuilder<TGBaseOption>& b)
{
    // savePath is bridged as a plain text: none reads as "", and setting "" stores none.
    b.property("savePath", +[](TGBaseOption const& self) { return self.savePath().value_or(std::string()); },
        +[](TGBaseOption& self, std::string path) { self.setSavePath(path.empty() ? std::nullopt : std::optional(std::move(path))); });
    b.property("videoCompress", &TGBaseOption::videoCompress, &TGBaseOption::setVideoCompress);
    b.property("cropWidth", &TGBaseOption::cropWidth, &TGBaseOption::setCropWidth);
    b.property("cropHeight", &TGBaseOption::cropHeight, &TGBaseOption::setCropHeight);
    b.property("resize", &TGBaseOption::resize, &TGBaseOption::setResize);
}

using foundation::Value;

namespace {

// A number's 32-bit value or a measurement against the reference; false for a text that is
// no measurement. Other values leave the coordinate.
bool readCoordinate(Value const& value, double reference, CGFloat& coordinate)
{
    if (value.isNumber()) {
        // Only the integer part is kept, so 12.7 gives 12.
        coordinate = foundation::clampedIntPart(value.asDouble());
        return true;
    }
    if (value.isString()) {
        double measured = 0;
        // A nonzero result from getMeasure means the text could not be read; the coordinate keeps
        // its earlier value.
        if (getMeasure(value.asString(), &measured, reference) != 0)
            return false;
        coordinate = measured;
    }
    // Values that are neither a number nor a string, such as null, leave the coordinate and still
    // count as readable.
    return true;
}

}

void TGBaseOption::parse(Value const& options, CGRect staffRect)
{
    auto const& filename = options[g_tmb_string_filename];
    // A missing, non-string or empty filename falls back to kDefaultSavePath.
    m_savePath = filename.isString() && !filename.asString().empty() ? filename.asString() : kDefaultSavePath;

    CGRect rect {};
    if (options.isDictionary()) {
        struct Coordinate {
            std::string_view key;
            double reference;
            // A reference into the local rect, so the loop writes the matching member.
            CGFloat& field;
        };
        Coordinate const coordinates[] = {
            { g_tmb_string_left, staffRect.size.width, rect.origin.x },
            { g_tmb_string_top, staffRect.size.height, rect.origin.y },
            { g_tmb_string_width, staffRect.size.width, rect.size.width },
            { g_tmb_string_height, staffRect.size.height, rect.size.height },
        };
        for (auto const& coordinate : coordinates) {
            // One unreadable coordinate clears m_rectValid for the whole rect, but the remaining
            // coordinates are still read.
            if (!readCoordinate(options[coordinate.key], coordinate.reference, coordinate.field))
                m_rectValid = false;
        }
    }
    // For a non-dictionary value the rect stays all zero, and it is still copied when rectValid
    // was already set.
    if (m_rectValid)
        m_rect = rect;
}
