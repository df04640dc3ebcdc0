#pragma once

// Decode hints as an object, for the decoding operations called by name: the formats a decode
// may report (barcode_formats.h). Immutable: safe to share between threads.

#include "media/capture/barcode/barcode_formats.h"
#include "platform/objc/object.h"

class BarcodeDecodeHints : public NSObject {
    OBJC_CLASS(BarcodeDecodeHints, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<BarcodeDecodeHints>&) { }
    static Ref<BarcodeDecodeHints> hintsWithFormats(media::barcode::BarcodeHints hints);

    BarcodeDecodeHints() = default;

    media::barcode::BarcodeHints const& hints() const { return m_hints; }
    // The script codes, in the order they were added.
    std::vector<int> const& formats() const { return m_hints.formats; }

private:
    media::barcode::BarcodeHints m_hints;
};
