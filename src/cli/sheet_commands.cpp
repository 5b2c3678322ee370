/*
 * Cuts a sheet into cells and builds a sheet from pictures, and in both directions settles
 * everything that can be refused before it writes. RunSlice reads one picture, holds every cell in
 * memory with its output name, has the names planned together, then makes the folder and writes.
 * RunJoin plans OUT against each input, reads all the pictures, measures them against the first
 * and writes one sheet. Refusals travel as text in FileJob entries that PrintRefusals reports.
 * Wrong arguments are thrown as UsageError, while trouble with files is printed and returns 1.
 */
#include "cli/sheet_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/argument_text.h"
#include "cli/file_paths.h"
#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "cli/tile_text.h"
#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "formats/picture_codecs.h"
#include "formats/raw_format.h"
#include "formats/raw_layout.h"
#include "io/file_io.h"
#include "operations/match_into_picture.h"
#include "operations/tile_sheet.h"

namespace quarn::cli {

namespace {

// Used twice, in the general usage text and at the head of the command's own help, so the two
// cannot differ.
const char kSliceUsage[] =
    "slice --tile WxH[+X+Y][,gap=N] IN --out-dir DIR [--to FORMAT] [--skip-empty]";
const char kJoinUsage[] =
    "join --columns N [--gap N] [--background INDEX] [--match-palette] IN... OUT";

std::string SizeText(int width, int height) {
    return std::to_string(width) + 'x' + std::to_string(height);
}

// A raw picture's bytes: the size table's form when the table holds exactly this size (the form
// every command reads back by the size alone), else the rows with nothing between them (read back
// with --raw WxH). Never rows cut or padded to another size.
void WriteRawPicture(const std::string& path, const Bitmap& picture, Durability durability) {
    // The width alone picks a table size, so that size is turned back into dimensions and
    // compared: a picture as wide as a table entry but of another height must not take the table's
    // form.
    const int tableBytes = SizeForWidth(picture.width());
    const RawDimensions table = DimensionsForSize(tableBytes);
    if (tableBytes > 0 && table.width == picture.width() && table.height == picture.height()) {
        WritePictureFile(path, PictureFormat::Raw, picture, durability);
        return;
    }
    // Only the layout is filled in, so there are no header, padding or trailing bytes of an input
    // to write back.
    RawPicture bare;
    bare.layout = RawLayout{picture.width(), picture.height(), 0, 0};
    const std::vector<std::uint8_t> bytes = WriteRawLayout(bare, picture);
    WriteFileAtomically(path, bytes.data(), bytes.size(), durability);
}

// Raw pictures must go through WriteRawPicture, which checks the size against the table first; the
// other formats go straight to the codec.
void WriteInFormat(const std::string& path, PictureFormat format, const Bitmap& picture,
                   Durability durability) {
    if (format == PictureFormat::Raw) {
        WriteRawPicture(path, picture, durability);
    } else {
        WritePictureFile(path, format, picture, durability);
    }
}

// A number of pixels or pictures given as `what`, from least to kMaxPictureSide.
int ParseCount(const std::string& text, int least, const char* what) {
    // The digit test refuses a sign in front, whatever WholeInt makes of it. The least value
    // differs by option: --columns starts at 1, while --gap may be 0.
    const std::optional<int> value = WholeInt(text);
    if (!value || *value < least || *value > kMaxPictureSide || !StartsWithDigit(text))
        throw UsageError{Substitute("%1 takes a whole number from %2 to %3, not \"%4\"",
                                    {what, least, kMaxPictureSide, text})};
    return *value;
}

// What slice says of the column and row a cut edge leaves out, in one line; empty when none.
std::string CutEdgeText(const CutCells& cut) {
    // The case of both comes first; either single test would otherwise answer and leave the other
    // edge unsaid.
    if (cut.column && cut.row)
        return Substitute("column %1 is cut by the right edge and row %2 by the bottom edge",
                          {*cut.column, *cut.row});
    if (cut.column) return Substitute("column %1 is cut by the right edge", {*cut.column});
    if (cut.row) return Substitute("row %1 is cut by the bottom edge", {*cut.row});
    return {};
}

// The error line of a file: "quarn-kiv: NAME: reason".
void PrintFileError(const std::string& name, const std::string& reason) {
    // Also prints notes that do not end the command, such as the one about cells cut by an edge.
    Print(stderr, "quarn-kiv: " + name + ": " + reason + '\n');
}

// number in decimal with zeros in front up to `digits` digits, so that names sort.
std::string ZeroPadded(int number, std::size_t digits) {
    std::string text = std::to_string(number);
    // With 2 digits, 7 becomes "07" and 123 stays as it is. The test also keeps the unsigned
    // subtraction from wrapping round.
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

// The refusals of a plan, each naming its file; true when there were any.
bool PrintRefusals(const std::vector<FileJob>& jobs) {
    // Goes through the whole list instead of stopping at the first refusal, so one run shows all
    // the files to put right.
    bool any = false;
    for (const FileJob& job : jobs) {
        if (job.refusal.empty()) continue;
        PrintFileError(job.input, job.refusal);
        any = true;
    }
    return any;
}

// A cell waiting to be written. RunSlice keeps these beside the jobs: the plan looks at the jobs,
// the writing at the cells.
struct Cell {
    std::string path;
    Bitmap picture;
};

}  // namespace

std::string SheetUsage() {
    return std::string("  quarn-kiv ") + kSliceUsage + "\n  quarn-kiv " + kJoinUsage + '\n';
}

// Returns 0 when the cells are written or when Parse leaves nothing to run, and 1 when the
// picture, the plan, the folder or a write fails.
int RunSlice(const std::vector<std::string>& arguments, const Options& options) {
    const std::optional<ParsedArguments> parsed = Parse(
        arguments,
        {&options.tile, &options.cellFolder, &options.to, &options.skipEmpty, &options.raw,
         &options.palette, &options.paletteBits, &options.force},
        std::string(kSliceUsage) +
            "\n\n"
            "Writes each whole cell of IN as its own picture under DIR, named NAME-R-C.EXT (row "
            "and\n"
            "column from 0, zero-padded so that the names sort), with IN's palette, palette "
            "length\n"
            "and transparent index, in IN's format unless --to names another. A cell cut by the\n"
            "right or bottom edge is left out, and said so. A raw cell holds its rows with "
            "nothing\n"
            "between them (by the size table where its size is in it): read it back with --raw "
            "WxH.",
        options);
    if (!parsed) return 0;
    const std::vector<std::string>& files = parsed->positional();
    // These checks come before any file is read, so a wrong command line is reported even when IN
    // does not exist.
    if (!parsed->isSet(options.tile)) throw UsageError{"slice needs --tile WxH"};
    if (!parsed->isSet(options.cellFolder)) throw UsageError{"slice needs --out-dir DIR"};
    if (files.size() != 1) throw UsageError{"slice takes one picture, IN"};
    const TileGrid grid = ParseTileText(parsed->value(options.tile));
    std::optional<PictureFormat> format;
    std::string extension;
    if (parsed->isSet(options.to)) {
        extension = ExtensionOfTo(parsed->value(options.to));
        format = FormatOfExtension("x." + extension);
    }
    const PictureOptions pictureOptions = PictureOptionsOf(*parsed, options);
    const std::string& input = files[0];
    if (!format) {
        // The cells keep the input's own extension, even one that no format claims, and fall back
        // to "raw" when the input has none.
        extension = SuffixOf(input);
        // An input of no picture format's extension was read through --raw: its cells are raw.
        format = FormatOfExtension(input).value_or(PictureFormat::Raw);
        if (extension.empty()) extension = "raw";
    }

    Bitmap sheet;
    try {
        // Only the picture is kept. The raw layout it was read through is dropped, so an input's
        // header and padding are not carried into the cells.
        sheet = NeedsIndexed(ReadPicture(input, pictureOptions).picture);
    } catch (const EditorError& error) {
        PrintFileError(input, error.message());
        return 1;
    }
    // Counts whole cells only: a 100x40 picture cut by 16x16 without offset or gap has 6 columns
    // and 2 rows, and the remaining 4 and 8 pixels are left out.
    const int columns = TileColumns(grid, sheet.width());
    const int rows = TileRows(grid, sheet.height());
    const std::string cellText = SizeText(grid.cellWidth, grid.cellHeight);
    const std::string sheetText = SizeText(sheet.width(), sheet.height());
    // Stopping here also keeps the digit counts below right, as they are taken from rows - 1 and
    // columns - 1 and need both to be at least 0.
    if (columns == 0 || rows == 0) {
        PrintFileError(input, Substitute("no whole %1 cell from %2,%3 fits the picture (%4); "
                                         "nothing written",
                                         {cellText, grid.offsetX, grid.offsetY, sheetText}));
        return 1;
    }
    // A note, not a failure: the whole cells are still written and the status can be 0.
    if (const std::string cut = CutEdgeText(CellsCutByEdge(grid, sheet.width(), sheet.height()));
        !cut.empty())
        PrintFileError(input, Substitute("%1 (%2 cells in a %3 picture): left out",
                                         {cut, cellText, sheetText}));

    // Every cell and its name first: an output that may not be written refuses the whole slice
    // before any file is written.
    const std::string folder = parsed->value(options.cellFolder);
    const std::string base(BaseNameOf(input));
    // The last index sets the width of the numbers, not the count: 12 rows end at 11 and take 2
    // digits, while 10 rows end at 9 and take 1.
    const std::size_t rowDigits = std::to_string(rows - 1).size();
    const std::size_t columnDigits = std::to_string(columns - 1).size();
    std::vector<Cell> cells;
    std::vector<FileJob> jobs;
    int empty = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Bitmap cell = CutCell(sheet, grid, TileCell{column, row});
            // A cell left out keeps its number: names come from row and column, so the others do
            // not move up and each name still tells its place in the sheet.
            if (parsed->isSet(options.skipEmpty) && AllOneIndex(cell)) {
                ++empty;
                continue;
            }
            const std::string name = base + '-' + ZeroPadded(row, rowDigits) + '-' +
                                     ZeroPadded(column, columnDigits) + '.' + extension;
            cells.push_back({PathInFolder(folder, name), std::move(cell)});
            // Must follow the push into cells, since it takes the path from the cell just added.
            // The input is repeated in each job so that a refusal can name it.
            jobs.push_back({input, cells.back().path, {}});
        }
    }
    // Nothing below reads the sheet again, so it is let go before the writing starts.
    sheet = Bitmap();
    // All the cells are planned in one call, and a single refusal stops the slice as a whole.
    PlanOutputs(jobs, parsed->isSet(options.force));
    if (PrintRefusals(jobs)) {
        PrintFileError(input, "nothing written");
        return 1;
    }
    // The folder is made only once the plan holds, so a refused slice does not leave a new, empty
    // folder behind.
    if (!MakeFolders(folder)) {
        Print(stderr, "quarn-kiv: cannot create the folder \"" + folder + "\"\n");
        return 1;
    }
    // Each cell through the safe writer; all of them stored before the command says it is done.
    try {
        for (const Cell& cell : cells)
            WriteInFormat(cell.path, *format, cell.picture, Durability::Later);
        SyncWrittenFiles();
    } catch (const EditorError& error) {
        // Cells written before the failure stay in the folder, so they are synced too before the
        // command reports the error.
        SyncWrittenFiles();
        PrintFileError(input, error.message());
        return 1;
    }
    // When --skip-empty leaves out every cell, this line still appears, with 0 cells and the
    // number left out.
    Print(stdout, Substitute("%1: %2 cells of %3 written to %4%5\n",
                             {input, cells.size(), cellText, folder,
                              empty > 0 ? Substitute(" (%1 of one index left out)", {empty})
                                        : std::string()}));
    return 0;
}

// Returns 0 when OUT is written or Parse leaves nothing to run, and 1 for a refused picture, plan
// or output format or a failed write.
int RunJoin(const std::vector<std::string>& arguments, const Options& options) {
    const std::optional<ParsedArguments> parsed = Parse(
        arguments,
        {&options.columns, &options.gap, &options.background, &options.matchFirstPalette,
         &options.raw, &options.palette, &options.paletteBits, &options.force},
        std::string(kJoinUsage) +
            "\n\n"
            "Builds OUT, a sheet of the pictures IN in the order given, N to a row, with the "
            "first\n"
            "picture's palette, palette length and transparent index; the last row may be short.\n"
            "Gaps and the rest of a short row are the background index. Every picture must have\n"
            "the first one's size and palette: another is refused by name and nothing is written,\n"
            "unless --match-palette brings its colours into the first one's palette. OUT's format\n"
            "comes from its extension; a raw OUT holds the sheet's rows with nothing between them\n"
            "(by the size table where its size is in it).",
        options);
    if (!parsed) return 0;
    const std::vector<std::string>& files = parsed->positional();
    if (!parsed->isSet(options.columns)) throw UsageError{"join needs --columns N"};
    // Two names mean at least one input, which the later uses of the first picture and its name
    // rely on. A sheet of one picture is allowed.
    if (files.size() < 2) throw UsageError{"join takes IN... OUT"};
    const int columns = ParseCount(parsed->value(options.columns), 1, "--columns");
    const int gap =
        parsed->isSet(options.gap) ? ParseCount(parsed->value(options.gap), 0, "--gap") : 0;
    const int background = parsed->isSet(options.background)
                               ? ParseIndex(parsed->value(options.background), "--background")
                               : 0;
    const std::vector<std::string> inputs(files.begin(), files.end() - 1);
    const std::string& output = files.back();
    const PictureOptions pictureOptions = PictureOptionsOf(*parsed, options);
    // OUT's format as the other commands decide it: its extension, or raw for another one when
    // the pictures are read through --raw.
    const std::optional<PictureFormat> named = FormatOfExtension(output);
    if (!named && !pictureOptions.raw) {
        Print(stderr, "quarn-kiv: \"" + output +
                          "\": the extension names no picture format "
                          "(.kiv .raw .bmp .pcx .png .gif .jpg .jpeg)\n");
        return 1;
    }
    // Without a named format this point is reached only when --raw was given, so the fallback is
    // raw.
    const PictureFormat format = named.value_or(PictureFormat::Raw);

    std::vector<FileJob> plan;
    for (const std::string& input : inputs) {
        // All inputs share one OUT, so each is planned in a call of its own; the plan then never
        // sees the same output listed again, and a refusal stays with its input.
        std::vector<FileJob> one{{input, output, {}}};
        PlanOutputs(one, parsed->isSet(options.force));
        plan.push_back(one.front());
    }
    if (PrintRefusals(plan)) {
        PrintFileError(output, "nothing written");
        return 1;
    }

    // Every picture read and checked before anything is written: one refused leaves no OUT.
    std::vector<Bitmap> pictures(inputs.size());
    std::vector<FileJob> checked;  // the inputs in order, each with its refusal if any
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        checked.push_back({inputs[i], output, {}});
        try {
            // An input that fails leaves an empty picture at its index, so pictures, inputs and
            // checked stay in step. The loop goes on to collect the other failures.
            pictures[i] = ReadPicture(inputs[i], pictureOptions).picture;
        } catch (const EditorError& error) {
            checked.back().refusal = error.message();
        }
    }
    // This reference holds to the end because pictures is not resized again and the loop below,
    // starting at 1, never replaces the first entry.
    const Bitmap& first = pictures.front();
    const std::string& firstName = inputs.front();
    if (checked.front().refusal.empty() && !first.isIndexed())
        checked.front().refusal =
            "the picture is not palette-indexed, so it has no palette to give the sheet";
    // The first picture is the measure for all the others, so without it there is nothing to
    // compare them with and the command stops here.
    if (!checked.front().refusal.empty()) {
        PrintRefusals({checked.front()});
        PrintFileError(output, "nothing written");
        return 1;
    }
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        Bitmap& picture = pictures[i];
        std::string& refusal = checked[i].refusal;
        if (!refusal.empty()) continue;
        // Size is tested before palette and has no option to relax it: a 32x16 picture after a
        // 32x32 one is refused even with --match-palette.
        if (picture.width() != first.width() || picture.height() != first.height()) {
            refusal = Substitute("the picture is %1, not %2 as %3 is",
                                 {SizeText(picture.width(), picture.height()),
                                  SizeText(first.width(), first.height()), firstName});
            continue;
        }
        // Equal palettes let the indices pass unchanged. A picture that is not indexed goes on, to
        // be refused below or matched by colour.
        if (picture.isIndexed() && picture.palette() == first.palette()) continue;
        if (!parsed->isSet(options.matchFirstPalette)) {
            refusal = Substitute(
                "its palette is not the palette of %1 (--match-palette brings its colours into "
                "that palette)",
                {firstName});
            continue;
        }
        // The matched picture replaces the one read, so BuildSheet gets pictures whose indices all
        // refer to the first one's palette.
        picture = MatchIntoPicture(picture, first);
        Print(stdout, checked[i].input + ": matched into the palette of " + firstName + '\n');
    }
    if (PrintRefusals(checked)) {
        PrintFileError(output, "nothing written");
        return 1;
    }
    try {
        // Five pictures in 3 columns make two rows, the second with one place left as background.
        const Bitmap sheet =
            BuildSheet(pictures, columns, gap, static_cast<std::uint8_t>(background));
        // There is a single output, so it is made durable at once and needs no SyncWrittenFiles,
        // unlike the many cells of a slice.
        WriteInFormat(output, format, sheet, Durability::Now);
    } catch (const EditorError& error) {
        PrintFileError(output, error.message());
        return 1;
    }
    return 0;
}

}  // namespace quarn::cli
