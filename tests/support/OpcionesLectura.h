#pragma once

// The barcode reader's options under the name of the zxing-cpp at hand: version 2 renamed
// DecodeHints to ReaderOptions and deprecated the old name.
#include <ZXing/ReadBarcode.h>
// Version 2 renamed the version's header too, and warns at the old name.
#if __has_include(<ZXing/Version.h>)
#include <ZXing/Version.h>
#else
#include <ZXing/ZXVersion.h>
#endif

namespace orve::test {

#if ZXING_VERSION_MAJOR >= 2
using OpcionesLectura = ZXing::ReaderOptions;
#else
using OpcionesLectura = ZXing::DecodeHints;
#endif

}  // namespace orve::test
