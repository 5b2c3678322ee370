#include "cli/sheet_commands.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "cli/tile_text.h"
#include "core/errors.h"
#include "core/picture_limits.h"
#include "formats/picture_codecs.h"
#include "formats/raw_format.h"
#include "formats/raw_layout.h"
#include "io/file_io.h"
#include "operations/match_into_picture.h"
#include "operations/tile_sheet.h"

namespace quarn::cli {

namespace {

const char kSliceUsage[] =
    "slice --tile WxH[+X+Y][,gap=N] IN --out-dir DIR [--to FORMAT] [--skip-empty]";
const char kJoinUsage[] =
    "join --columns N [--gap N] [--background INDEX] [--match-palette] IN... OUT";

QString SizeText(int width, int height) {
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// A raw picture's bytes: the size table's form when the table holds exactly this size (the form
// every command reads back by the size alone), else the rows with nothing between them (read back
// with --raw WxH). Never rows cut or padded to another size.
void WriteRawPicture(const QString& path, const Bitmap& picture, Durability durability) {
    const int tableBytes = SizeForWidth(picture.width());
    const RawDimensions table = DimensionsForSize(tableBytes);
    if (tableBytes > 0 && table.width == picture.width() && table.height == picture.height()) {
        WritePictureFile(path, PictureFormat::Raw, picture, durability);
        return;
    }
    RawPicture bare;
    bare.layout = RawLayout{picture.width(), picture.height(), 0, 0};
    const std::vector<std::uint8_t> bytes = WriteRawLayout(bare, picture);
    WriteFileAtomically(path, bytes.data(), bytes.size(), durability);
}

void WriteInFormat(const QString& path, PictureFormat format, const Bitmap& picture,
                   Durability durability) {
    if (format == PictureFormat::Raw) {
        WriteRawPicture(path, picture, durability);
    } else {
        WritePictureFile(path, format, picture, durability);
    }
}

// A number of pixels or pictures given as `what`, from least to kMaxPictureSide.
int ParseCount(const QString& text, int least, const char* what) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > kMaxPictureSide || !text.front().isDigit())
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(QString::fromLatin1(what))
                             .arg(least)
                             .arg(kMaxPictureSide)
                             .arg(text)};
    return value;
}

// What slice says of the column and row a cut edge leaves out, in one line; empty when none.
QString CutEdgeText(const CutCells& cut) {
    if (cut.column && cut.row)
        return QStringLiteral("column %1 is cut by the right edge and row %2 by the bottom edge")
            .arg(*cut.column)
            .arg(*cut.row);
    if (cut.column) return QStringLiteral("column %1 is cut by the right edge").arg(*cut.column);
    if (cut.row) return QStringLiteral("row %1 is cut by the bottom edge").arg(*cut.row);
    return {};
}

// The refusals of a plan, each naming its file; true when there were any.
bool PrintRefusals(const std::vector<FileJob>& jobs) {
    bool any = false;
    for (const FileJob& job : jobs) {
        if (job.refusal.isEmpty()) continue;
        Print(stderr, QStringLiteral("quarn-kiv: %1: %2\n").arg(job.input, job.refusal));
        any = true;
    }
    return any;
}

struct Cell {
    QString path;
    Bitmap picture;
};

}  // namespace

QString SheetUsage() {
    return QStringLiteral("  quarn-kiv %1\n  quarn-kiv %2\n")
        .arg(QLatin1String(kSliceUsage), QLatin1String(kJoinUsage));
}

int RunSlice(const QStringList& arguments, const Options& options) {
    QCommandLineParser parser;
    bool help = false;
    const QStringList files = Parse(
        parser, arguments,
        {&options.tile, &options.cellFolder, &options.to, &options.skipEmpty, &options.raw,
         &options.palette, &options.paletteBits, &options.force},
        QStringLiteral(
            "%1\n\n"
            "Writes each whole cell of IN as its own picture under DIR, named NAME-R-C.EXT (row "
            "and\n"
            "column from 0, zero-padded so that the names sort), with IN's palette, palette "
            "length\n"
            "and transparent index, in IN's format unless --to names another. A cell cut by the\n"
            "right or bottom edge is left out, and said so. A raw cell holds its rows with "
            "nothing\n"
            "between them (by the size table where its size is in it): read it back with --raw "
            "WxH.")
            .arg(QLatin1String(kSliceUsage)),
        options, help);
    if (help) return 0;
    if (!parser.isSet(options.tile)) throw UsageError{QStringLiteral("slice needs --tile WxH")};
    if (!parser.isSet(options.cellFolder))
        throw UsageError{QStringLiteral("slice needs --out-dir DIR")};
    if (files.size() != 1) throw UsageError{QStringLiteral("slice takes one picture, IN")};
    const TileGrid grid = ParseTileText(parser.value(options.tile));
    std::optional<PictureFormat> format;
    QString extension;
    if (parser.isSet(options.to)) {
        extension = ExtensionOfTo(parser.value(options.to));
        format = FormatOfExtension(QStringLiteral("x.") + extension);
    }
    const PictureOptions pictureOptions = PictureOptionsOf(parser, options);
    const QString& input = files[0];
    const QFileInfo inputInfo(input);
    if (!format) {
        extension = inputInfo.suffix();
        // An input of no picture format's extension was read through --raw: its cells are raw.
        format = FormatOfExtension(input).value_or(PictureFormat::Raw);
        if (extension.isEmpty()) extension = QStringLiteral("raw");
    }

    Bitmap sheet;
    try {
        sheet = NeedsIndexed(ReadPicture(input, pictureOptions).picture);
    } catch (const EditorError& error) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: %2\n").arg(input, error.message()));
        return 1;
    }
    const int columns = TileColumns(grid, sheet.width());
    const int rows = TileRows(grid, sheet.height());
    const QString cellText = SizeText(grid.cellWidth, grid.cellHeight);
    const QString sheetText = SizeText(sheet.width(), sheet.height());
    if (columns == 0 || rows == 0) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: no whole %2 cell from %3,%4 fits the "
                                     "picture (%5); nothing written\n")
                          .arg(input, cellText, QString::number(grid.offsetX),
                               QString::number(grid.offsetY), sheetText));
        return 1;
    }
    if (const QString cut = CutEdgeText(CellsCutByEdge(grid, sheet.width(), sheet.height()));
        !cut.isEmpty())
        Print(stderr, QStringLiteral("quarn-kiv: %1: %2 (%3 cells in a %4 picture): left out\n")
                          .arg(input, cut, cellText, sheetText));

    // Every cell and its name first: an output that may not be written refuses the whole slice
    // before any file is written.
    const QString folder = parser.value(options.cellFolder);
    const QDir dir(folder);
    const QString base = inputInfo.completeBaseName();
    const int rowDigits = static_cast<int>(QString::number(rows - 1).size());
    const int columnDigits = static_cast<int>(QString::number(columns - 1).size());
    std::vector<Cell> cells;
    std::vector<FileJob> jobs;
    int empty = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Bitmap cell = CutCell(sheet, grid, TileCell{column, row});
            if (parser.isSet(options.skipEmpty) && AllOneIndex(cell)) {
                ++empty;
                continue;
            }
            // Put together piece by piece: a name may hold a "%1" of its own.
            const QString name =
                base + QLatin1Char('-') +
                QStringLiteral("%1").arg(row, rowDigits, 10, QLatin1Char('0')) + QLatin1Char('-') +
                QStringLiteral("%1").arg(column, columnDigits, 10, QLatin1Char('0')) +
                QLatin1Char('.') + extension;
            cells.push_back({dir.filePath(name), std::move(cell)});
            jobs.push_back({input, cells.back().path, {}});
        }
    }
    sheet = Bitmap();
    PlanOutputs(jobs, parser.isSet(options.force));
    if (PrintRefusals(jobs)) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: nothing written\n").arg(input));
        return 1;
    }
    if (!QDir().mkpath(folder)) {
        Print(stderr, QStringLiteral("quarn-kiv: cannot create the folder \"%1\"\n").arg(folder));
        return 1;
    }
    // Each cell through the safe writer; all of them stored before the command says it is done.
    try {
        for (const Cell& cell : cells)
            WriteInFormat(cell.path, *format, cell.picture, Durability::Later);
        SyncWrittenFiles();
    } catch (const EditorError& error) {
        SyncWrittenFiles();
        Print(stderr, QStringLiteral("quarn-kiv: %1: %2\n").arg(input, error.message()));
        return 1;
    }
    Print(stdout, QStringLiteral("%1: %2 cells of %3 written to %4%5\n")
                      .arg(input, QString::number(cells.size()), cellText, folder,
                           empty > 0 ? QStringLiteral(" (%1 of one index left out)").arg(empty)
                                     : QString()));
    return 0;
}

int RunJoin(const QStringList& arguments, const Options& options) {
    QCommandLineParser parser;
    bool help = false;
    const QStringList files = Parse(
        parser, arguments,
        {&options.columns, &options.gap, &options.background, &options.matchFirstPalette,
         &options.raw, &options.palette, &options.paletteBits, &options.force},
        QStringLiteral(
            "%1\n\n"
            "Builds OUT, a sheet of the pictures IN in the order given, N to a row, with the "
            "first\n"
            "picture's palette, palette length and transparent index; the last row may be short.\n"
            "Gaps and the rest of a short row are the background index. Every picture must have\n"
            "the first one's size and palette: another is refused by name and nothing is written,\n"
            "unless --match-palette brings its colours into the first one's palette. OUT's format\n"
            "comes from its extension; a raw OUT holds the sheet's rows with nothing between them\n"
            "(by the size table where its size is in it).")
            .arg(QLatin1String(kJoinUsage)),
        options, help);
    if (help) return 0;
    if (!parser.isSet(options.columns)) throw UsageError{QStringLiteral("join needs --columns N")};
    if (files.size() < 2) throw UsageError{QStringLiteral("join takes IN... OUT")};
    const int columns = ParseCount(parser.value(options.columns), 1, "--columns");
    const int gap =
        parser.isSet(options.gap) ? ParseCount(parser.value(options.gap), 0, "--gap") : 0;
    const int background = parser.isSet(options.background)
                               ? ParseIndex(parser.value(options.background), "--background")
                               : 0;
    const QStringList inputs = files.first(files.size() - 1);
    const QString output = files.back();
    const PictureOptions pictureOptions = PictureOptionsOf(parser, options);
    // OUT's format as the other commands decide it: its extension, or raw for another one when
    // the pictures are read through --raw.
    const std::optional<PictureFormat> named = FormatOfExtension(output);
    if (!named && !pictureOptions.raw) {
        Print(stderr, QStringLiteral("quarn-kiv: \"%1\": the extension names no picture format "
                                     "(.kiv .raw .bmp .pcx .png .gif .jpg .jpeg)\n")
                          .arg(output));
        return 1;
    }
    const PictureFormat format = named.value_or(PictureFormat::Raw);

    std::vector<FileJob> plan;
    for (const QString& input : inputs) {
        std::vector<FileJob> one{{input, output, {}}};
        PlanOutputs(one, parser.isSet(options.force));
        plan.push_back(one.front());
    }
    if (PrintRefusals(plan)) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: nothing written\n").arg(output));
        return 1;
    }

    // Every picture read and checked before anything is written: one refused leaves no OUT.
    std::vector<Bitmap> pictures(static_cast<std::size_t>(inputs.size()));
    std::vector<FileJob> checked;  // the inputs in order, each with its refusal if any
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        checked.push_back({inputs[i], output, {}});
        try {
            pictures[static_cast<std::size_t>(i)] = ReadPicture(inputs[i], pictureOptions).picture;
        } catch (const EditorError& error) {
            checked.back().refusal = error.message();
        }
    }
    const Bitmap& first = pictures.front();
    const QString& firstName = inputs.front();
    if (checked.front().refusal.isEmpty() && !first.isIndexed())
        checked.front().refusal = QStringLiteral(
            "the picture is not palette-indexed, so it has "
            "no palette to give the sheet");
    if (!checked.front().refusal.isEmpty()) {
        PrintRefusals({checked.front()});
        Print(stderr, QStringLiteral("quarn-kiv: %1: nothing written\n").arg(output));
        return 1;
    }
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        Bitmap& picture = pictures[i];
        QString& refusal = checked[i].refusal;
        if (!refusal.isEmpty()) continue;
        if (picture.width() != first.width() || picture.height() != first.height()) {
            refusal = QStringLiteral("the picture is %1, not %2 as %3 is")
                          .arg(SizeText(picture.width(), picture.height()),
                               SizeText(first.width(), first.height()), firstName);
            continue;
        }
        if (picture.isIndexed() && picture.palette() == first.palette()) continue;
        if (!parser.isSet(options.matchFirstPalette)) {
            refusal = QStringLiteral(
                          "its palette is not the palette of %1 (--match-palette "
                          "brings its colours into that palette)")
                          .arg(firstName);
            continue;
        }
        picture = MatchIntoPicture(picture, first);
        Print(stdout, QStringLiteral("%1: matched into the palette of %2\n")
                          .arg(checked[i].input, firstName));
    }
    if (PrintRefusals(checked)) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: nothing written\n").arg(output));
        return 1;
    }
    try {
        const Bitmap sheet =
            BuildSheet(pictures, columns, gap, static_cast<std::uint8_t>(background));
        WriteInFormat(output, format, sheet, Durability::Now);
    } catch (const EditorError& error) {
        Print(stderr, QStringLiteral("quarn-kiv: %1: %2\n").arg(output, error.message()));
        return 1;
    }
    return 0;
}

}  // namespace quarn::cli
