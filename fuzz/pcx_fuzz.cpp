// Fuzzes the PCX reader as the editor calls it: ReadWholeFile on a regular file, then the decoder.
#include "formats/picture_codecs.h"
#include "fuzz_support.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(data, size, PictureFormat::Pcx, /*trueColorAllowed=*/false);
}
