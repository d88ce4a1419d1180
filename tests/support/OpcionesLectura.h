#pragma once

// The barcode reader's options under the name of the zxing-cpp at hand: version 2 renamed
// DecodeHints to ReaderOptions and deprecated the old name.
#include <ZXing/ReadBarcode.h>
#include <ZXing/ZXVersion.h>

namespace orve::test {

#if ZXING_VERSION_MAJOR >= 2
using OpcionesLectura = ZXing::ReaderOptions;
#else
using OpcionesLectura = ZXing::DecodeHints;
#endif

}  // namespace orve::test
