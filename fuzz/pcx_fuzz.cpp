// Fuzzes the PCX reader as the editor calls it: ReadWholeFile on a regular file, then the decoder.
#include "document/codecs/pcx_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(data, size, ReadPcxFile, /*trueColorAllowed=*/false);
}
