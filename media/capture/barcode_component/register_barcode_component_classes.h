#pragma once

namespace media {

// The barcode page component and module, with the barcode classes they build on.
void registerBarcodeComponentClasses();

}
