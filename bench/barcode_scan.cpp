// barcode_scan IN...: decodes picture files as the barcode plugin's scan: does (turned upright,
// redrawn, the reader then the QR detector) and prints each text, as one process for
// bench/compare. barcode_scan --draw OUT writes the scan window's picture with a code as PNG.

#include "bench/barcode_crop.h"
#include "media/capture/barcode/image_file_scan.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--draw") == 0) {
        std::ofstream(argv[2], std::ios::binary) << testpictures::pngOf(benchbarcode::scanWindow(true));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: barcode_scan IN... | barcode_scan --draw OUT\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    uikit::registerDrawingClasses();
    int status = 0;
    for (int n = 1; n < argc; ++n) {
        auto const scanned = media::barcode::scanImageFile(argv[n], foundation::Value(), true);
        if (scanned.result)
            std::printf("%s\n", scanned.result->text().c_str());
        else
            status = 1;
    }
    return status;
}
