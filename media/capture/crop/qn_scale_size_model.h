#pragma once

// One extra aspect ratio handed to the editor: width : height reduced by their greatest common
// divisor, the delimiter shown between them, and whether the picture's own ratio is meant.
// A plain record, made and read on the main thread.

#include "platform/objc/object.h"
#include "platform/photoeditor/pe_aspect_ratio.h"

#include <cstdint>
#include <string>

namespace media {

class QNScaleSizeModel : public NSObject, public photoeditor::PEExtraAspectRatio {
    OBJC_CLASS(QNScaleSizeModel, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNScaleSizeModel>&);

    // "aspectWidth:height:" and "aspectHeight:width:" (both take the width first): the side
    // divided by the greatest common divisor, found by Euclid's algorithm in a few dozen steps
    // at most. A side below 1 leaves both sides as they are.
    static std::int32_t aspectWidthHeight(std::int32_t width, std::int32_t height);
    static std::int32_t aspectHeightWidth(std::int32_t width, std::int32_t height);

    QNScaleSizeModel() = default;

    bool qn_autoAspectRatio() const { return m_autoAspectRatio; }
    void setQn_autoAspectRatio(bool automatic) { m_autoAspectRatio = automatic; }
    std::int32_t qn_aspectWidth() const { return m_aspectWidth; }
    void setQn_aspectWidth(std::int32_t width) { m_aspectWidth = width; }
    std::int32_t qn_aspectHeight() const { return m_aspectHeight; }
    void setQn_aspectHeight(std::int32_t height) { m_aspectHeight = height; }
    std::string const& qn_aspectDelimiter() const { return m_aspectDelimiter; }
    void setQn_aspectDelimiter(std::string const& delimiter) { m_aspectDelimiter = delimiter; }

    // photoeditor::PEExtraAspectRatio.
    std::int32_t pe_aspectWidth() const override { return m_aspectWidth; }
    std::int32_t pe_aspectHeight() const override { return m_aspectHeight; }
    std::string pe_aspectDelimiter() const override { return m_aspectDelimiter; }
    bool pe_autoAspectRatio() const override { return m_autoAspectRatio; }

private:
    bool m_autoAspectRatio { false };
    std::int32_t m_aspectWidth { 0 };
    std::int32_t m_aspectHeight { 0 };
    std::string m_aspectDelimiter;
};

}
