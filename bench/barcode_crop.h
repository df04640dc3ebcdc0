#pragma once

// The scan window's picture the barcode benchmarks decode: 735 x 735 pixels (a 255-point window
// of a 1080 x 1920 frame under a 375-point preview), grey-white like a lit page, holding a QR
// code of a web address at 8 pixels a module, or none.

#include "tests/support/test_pictures.h"

namespace benchbarcode {

testpictures::Picture scanWindow(bool withCode);

}
