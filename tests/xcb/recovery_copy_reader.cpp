// A helper of the recovery soak: reads a recovery copy the way the editor does, so that the soak
// judges the copy by the editor's own reader (its checksum, its lengths) and never by a second
// parser of its own.
//
//   recovery_copy_reader COPY PIXELS-OUT
//       on success writes the picture's indices (width x height bytes, rows top down) to
//       PIXELS-OUT and prints one "key value" line per fact: width, height, indexed, file,
//       format, palette (hex of its 256 entries), header, padding, trailing (hex of the raw
//       file's bytes beside the pixels, "-" when there is no raw layout), tail; exit status 0.
//       A copy the editor refuses prints the editor's message and ends with status 2.

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <vector>

#include "core/errors.h"
#include "document/recovery_copy.h"

namespace {

QByteArray Hex(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return QByteArrayLiteral("-");
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recovery_copy_reader COPY PIXELS-OUT\n");
        return 1;
    }
    quarn::RecoveryContents contents;
    try {
        contents = quarn::ReadRecoveryCopy(QString::fromLocal8Bit(argv[1]));
    } catch (const quarn::EditorError& error) {
        std::printf("refused %s\n", error.message().toUtf8().constData());
        return 2;
    }
    const quarn::Bitmap& picture = contents.picture;
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "recovery_copy_reader: %s cannot be written\n", argv[2]);
        return 1;
    }
    if (picture.isIndexed()) {
        for (int y = 0; y < picture.height(); ++y)
            out.write(reinterpret_cast<const char*>(picture.indexRow(y)), picture.width());
    }
    out.close();

    std::vector<std::uint8_t> palette;
    for (const quarn::PackedColor color : picture.palette())
        for (int shift = 0; shift < 32; shift += 8)
            palette.push_back(static_cast<std::uint8_t>(color >> shift & 0xFF));
    std::printf("width %d\nheight %d\nindexed %d\n", picture.width(), picture.height(),
                picture.isIndexed() ? 1 : 0);
    std::printf("file %s\nformat %d\n", contents.file.toUtf8().constData(), contents.fileFormat);
    std::printf("palette %s\n", Hex(palette).constData());
    const auto& raw = contents.origin.RawSource;
    std::printf("header %s\n", raw ? Hex(raw->header).constData() : "-");
    std::printf("padding %s\n", raw ? Hex(raw->padding).constData() : "-");
    std::printf("trailing %s\n", raw ? Hex(raw->trailing).constData() : "-");
    std::printf("tail %s\n", Hex(contents.origin.RawTail).constData());
    return 0;
}
