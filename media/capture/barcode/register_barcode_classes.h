/*
 * Declares the one call that registers the barcode capture classes.
 */
#pragma once

namespace media {

void registerBarcodeClasses();

}
