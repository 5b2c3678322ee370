/*
 * Runs the command named by the first argument and turns its errors into exit statuses: 1 for a
 * failure, 2 for a wrong command line, which also prints the usage. Convert and the palette
 * sub-commands that change pictures share one path: parse, build a function from Bitmap to Bitmap,
 * plan the jobs with FileJobsOf and pass both to RunFileJobs. A command's own arguments are
 * checked while that function is built, before any picture is opened. The palette sub-commands are
 * rows of a table that serves both the dispatch and the usage text.
 */
#include "cli/commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/matcher_pool.h"
#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "cli/region_commands.h"
#include "cli/sheet_commands.h"
#include "cli/stock_palettes.h"
#include "core/errors.h"
#include "core/text.h"
#include "core/version.h"
#include "formats/picture_codecs.h"
#include "io/file_io.h"
#include "operations/index_set.h"
#include "operations/palette_match.h"
#include "operations/palette_ops.h"

namespace quarn::cli {

namespace {

// The whole of --version and the first line of --help: the program's name and version.
std::string NameAndVersion() {
    return std::string("quarn-kiv ") + kVersion;
}

// UsageText puts the lines for palette, regions and sheets between this text and kUsageTail, so
// this one has to end in a line break.
const char kUsageHead[] =
    "Usage:\n"
    "  quarn-kiv info FILE...\n"
    "  quarn-kiv convert IN OUT [options]\n"
    "  quarn-kiv convert --to FORMAT --out-dir DIR [-j N] [options] IN...\n";
const char kUsageTail[] =
    "  quarn-kiv --version\n"
    "Every command that writes, but slice and join, takes --out-dir DIR in place of OUT: then\n"
    "every argument after the command's own is an input, written under DIR with its own name.\n"
    "A palette named Quarn1.dat or Quarn2.dat that is not in the current folder is the stock\n"
    "palette of that name.\n"
    "'quarn-kiv COMMAND --help' describes a command and its options.\n";

// Entry 0 can be the transparent one, so "none" is told by a negative index and not by zero.
std::string TransparentText(int index) {
    return index >= 0 ? "transparent index " + std::to_string(index) : "no transparent index";
}

const char* PaletteFormName(PaletteForm form) {
    // There is no default case, so a compiler can warn when a form is added and not named here.
    // Offset leaves the switch for the return at the end.
    switch (form) {
        case PaletteForm::Plain:
            return "plain";
        case PaletteForm::Jasc:
            return "JASC";
        case PaletteForm::Gimp:
            return "GIMP";
        case PaletteForm::Act:
            return "ACT";
        case PaletteForm::Riff:
            return "RIFF";
        case PaletteForm::Offset:
            break;
    }
    return "offset";
}

// The bytes of the file at path; 0 when it cannot be looked at.
std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    // An empty file gives 0 as well; the number is only shown to the user, so the two need not be
    // told apart.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// The palette a file of no picture format holds by its content; nothing when it holds none (a
// raw picture, a file that needs an offset, anything else).
// What `info` says of a file that is no picture by its extension: its palette read by content,
// the count of palettes in a file of several, or nothing (then its raw layouts are listed).
struct PaletteContent {
    // At most one of the two is filled: a palette that was read leaves palettes at 0, and a count
    // leaves palette empty.
    std::optional<PaletteFile> palette;
    int palettes = 0;
};

PaletteContent PaletteByContent(const std::string& path) {
    try {
        return {ReadPaletteFile(path), 0};
    } catch (const PaletteLayoutNeeded& needed) {
        // The count comes from the file's size alone. If it is 0, Info goes on to the raw layouts,
        // as for a file that holds no palette.
        return {std::nullopt, PalettesInFile(needed.fileSize())};
    } catch (const EditorError&) {
        // Holding no palette is an answer here and not a failure, so the error's message is
        // dropped.
        return {};
    }
}

int Info(const std::vector<std::string>& arguments, const Options& options) {
    const std::optional<ParsedArguments> parsed = Parse(arguments, {}, "info FILE...", options);
    if (!parsed) return 0;
    const std::vector<std::string>& files = parsed->positional();
    if (files.empty()) throw UsageError{"info needs at least one file"};
    int status = 0;
    const std::string dataFolder = ProgramDataFolder();
    for (const std::string& given : files) {
        // From here on the found path stands for the typed name, in the output line and in error
        // messages too.
        const std::string path = StockPaletteOr(given, dataFolder);
        // The try stands inside the loop: a file that fails sets the status to 1, and the files
        // after it are still described.
        try {
            const std::optional<PictureFormat> format = FormatOfExtension(path);
            // The line is gathered whole and printed at the end, so a file that fails halfway
            // leaves no partial line on standard output.
            std::string line = path + ": ";
            PaletteContent content;
            // A file with a raw extension is not searched for a palette: format is set, content
            // stays empty, and the last branch lists its layouts.
            if (!format) content = PaletteByContent(path);
            const std::optional<PaletteFile>& palette = content.palette;
            if (format && *format != PictureFormat::Raw) {
                const Bitmap picture = ReadPictureFile(path, *format);
                const PaletteExtent& extent = picture.paletteExtent();
                line += Substitute(
                    "%1 %2x%3, %4",
                    {CodecOf(*format).name, picture.width(), picture.height(),
                     picture.isIndexed()
                         ? Substitute("%1 palette entries, 8-bit, %2",
                                      {extent.count, TransparentText(extent.transparentIndex)})
                         : std::string("true colour")});
            } else if (content.palettes > 0) {
                line += Substitute("palettes: %1 × 768 bytes", {content.palettes});
            } else if (palette) {
                line += Substitute("palette, %1, %2 entries, %3%4",
                                   {PaletteFormName(palette->form), palette->count,
                                    palette->sixBit ? "6-bit" : "8-bit",
                                    palette->transparentIndex >= 0
                                        ? ", " + TransparentText(palette->transparentIndex)
                                        : std::string()});
            } else {
                std::vector<std::string> guesses;
                for (const RawLayout& layout : GuessRawLayoutsForFile(path))
                    guesses.push_back(RawLayoutText(layout));
                // The last branch serves two cases: a picture that is raw by its extension, and a
                // file of unknown extension in which no palette was found.
                line += (format ? "raw" : "unknown format") +
                        Substitute(", %1 bytes, raw layouts: %2",
                                   {FileSize(path), guesses.empty() ? "none" : Join(guesses, " ")});
            }
            Print(stdout, line + '\n');
        } catch (const EditorError& error) {
            Print(stderr, "quarn-kiv: " + path + ": " + error.message() + '\n');
            status = 1;
        }
    }
    return status;
}

// The transform is built in layers: the picture unchanged, replaced by the palette match if one is
// asked for, then wrapped by the transparent mark. The mark comes last so that it is set on the
// matched picture's palette.
int Convert(const std::vector<std::string>& arguments, const Options& options) {
    const std::optional<ParsedArguments> parsed =
        Parse(arguments,
              {&options.raw, &options.palette, &options.paletteBits, &options.to, &options.outDir,
               &options.jobs, &options.force, &options.matchPalette, &options.dither,
               &options.avoid, &options.transparent},
              "convert IN OUT | --to FORMAT --out-dir DIR IN... [options]", options);
    if (!parsed) return 0;
    // Comparing the two flags refuses exactly the case where one is given without the other;
    // neither is the plain IN OUT form.
    if (parsed->isSet(options.outDir) != parsed->isSet(options.to))
        throw UsageError{"--to and --out-dir go together"};
    std::string extension;
    if (parsed->isSet(options.to)) extension = ExtensionOfTo(parsed->value(options.to));

    std::function<Bitmap(Bitmap)> transform = [](Bitmap picture) { return picture; };
    std::optional<int> transparent;
    // Read ahead of the palette options, because the check against --avoid below needs the number.
    if (parsed->isSet(options.transparent))
        transparent = ParseIndex(parsed->value(options.transparent), "--transparent");
    if (parsed->isSet(options.matchPalette)) {
        MatchOptions match;
        const std::string dither = parsed->value(options.dither);
        // An empty value and "none" both leave match.dithering at its default; other words are
        // refused.
        if (dither == "fs") {
            match.dithering = Dithering::FloydSteinberg;
        } else if (!dither.empty() && dither != "none") {
            throw UsageError{Substitute("--dither takes none or fs, not \"%1\"", {dither})};
        }
        // ParseIndexList reports a bad list as EditorError, which would end in status 1; rethrown,
        // it counts as a wrong command line, status 2.
        try {
            if (parsed->isSet(options.avoid))
                match.avoid = ParseIndexList(parsed->value(options.avoid));
        } catch (const EditorError& error) {
            throw UsageError{error.message()};
        }
        // With all entries avoided, the match would have no colour left to choose from.
        if (match.avoid.all()) throw UsageError{"--avoid leaves no palette entry to use"};
        // An avoided entry is used by no pixel: marking it transparent would hide nothing, and
        // says the two options disagree.
        if (transparent && match.avoid.test(static_cast<std::size_t>(*transparent)))
            throw UsageError{
                Substitute("--transparent %1 is one of the --avoid entries", {*transparent})};
        // The offset is split off first, so that StockPaletteOr is given the file name alone.
        auto [path, offset] = SplitPaletteOption(parsed->value(options.matchPalette));
        // The bit depth is guessed here even when --palette-bits is given: that option goes with
        // --palette, the palette of raw pictures.
        const Palette palette = ReadPaletteOption(StockPaletteOr(path, ProgramDataFolder()), offset,
                                                  SixBitChoice::Guess)
                                    .colors;
        // One pool for the whole batch: each part of the colour cube is settled once.
        auto matchers = std::make_shared<MatcherPool>(palette, match);
        // The pool is held by shared_ptr because the function outlives this block and
        // std::function needs something it can copy. Jobs running at once call match on this same
        // pool.
        transform = [matchers](Bitmap picture) { return matchers->match(picture); };
    } else if (parsed->isSet(options.dither) || parsed->isSet(options.avoid)) {
        throw UsageError{"--dither and --avoid go with --match-palette"};
    }
    if (transparent) {
        // The old transform is moved into the new closure before the assignment replaces it, so
        // the earlier step is kept and runs first.
        transform = [previous = std::move(transform), index = *transparent](Bitmap picture) {
            Bitmap result = previous(std::move(picture));
            PaletteExtent extent = result.paletteExtent();
            extent.transparentIndex = index;
            // Alpha values that came along in the extent are dropped, so that the chosen index
            // alone says what is transparent.
            extent.alpha.clear();
            result.setPaletteExtent(std::move(extent));
            return result;
        };
    }
    // The extension counts only with --out-dir. In the IN OUT form it is empty and OUT is used as
    // typed.
    std::vector<FileJob> jobs = FileJobsOf(parsed->positional(), *parsed, options, extension);
    return RunFileJobs(jobs, *parsed, options, transform);
}

// ---- quarn-kiv palette: one row a sub-command ------------------------------------------------

// What a palette sub-command does to each picture, its own arguments read.
using PictureChange = std::function<Bitmap(Bitmap)>;

// Its picture made indexed first (a true-colour picture has no palette to work on).
PictureChange OnIndexed(std::function<void(Bitmap&)> change) {
    // Adapts a change made in place to the by-value form RunFileJobs takes. NeedsIndexed throws
    // inside the job, so a true-colour picture is refused by itself and the rest of the batch goes
    // on.
    return [change = std::move(change)](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        change(picture);
        return picture;
    };
}

void PrintUsage(const Bitmap& picture) {
    // NeedsIndexed takes its picture by value, so the caller's bitmap is copied here and stays as
    // it was.
    const UsageCounts counts = CountUsage(NeedsIndexed(picture));
    std::string text;
    // All 256 indices get a line "INDEX COUNT", those with a count of 0 too, and the number of
    // unused entries follows as a last line.
    for (int i = 0; i < 256; ++i)
        text +=
            std::to_string(i) + ' ' + std::to_string(counts[static_cast<std::size_t>(i)]) + '\n';
    text += "unused " + std::to_string(UnusedEntries(counts).size()) + '\n';
    Print(stdout, text);
}

PictureChange Swap(const std::vector<std::string>& own, IndexHandling handling) {
    // Both numbers are read now and not in the returned function, so a wrong one stops the command
    // before a file is touched. The function keeps copies, since it outlives this call.
    const int a = ParseIndex(own[0], "A");
    const int b = ParseIndex(own[1], "B");
    return OnIndexed([=](Bitmap& picture) { SwapEntries(picture, a, b, handling); });
}

PictureChange Move(const std::vector<std::string>& own, IndexHandling handling) {
    // "16-31" gives two parts and moves 16 entries; "16" alone gives one part, and first and last
    // are both 16. "1-2-3" gives three and is refused.
    const std::vector<std::string> range = Split(own[0], '-');
    if (range.size() > 2) throw UsageError{"FROM-TO, e.g. 16-31"};
    const int first = ParseIndex(range[0], "FROM");
    const int last = range.size() == 2 ? ParseIndex(range[1], "TO") : first;
    const int dest = ParseIndex(own[1], "DEST");
    try {
        // Called for its check alone; the order it returns is not used. Moving 250-255 to 251
        // would need entry 256.
        BlockMoveOrder(first, last, dest);  // refuses a block past 255 before any file
    } catch (const EditorError& error) {
        // Rethrown so that a block that does not fit counts as a wrong command line, status 2,
        // like the other bad arguments.
        throw UsageError{error.message()};
    }
    return OnIndexed([=](Bitmap& picture) { MoveEntries(picture, first, last, dest, handling); });
}

// The parameters are unnamed because this change reads neither; they are there to fit the table's
// function pointer.
PictureChange MergeDuplicates(const std::vector<std::string>&, IndexHandling) {
    return OnIndexed([](Bitmap& picture) { MergeDuplicateEntries(picture); });
}

// RRGGBB in hex, "#" in front or not; as the pattern ^#?[0-9A-Fa-f]{6}$ has always read it, a
// line end after it (an argument read from a file with its newline) is allowed too.
std::optional<std::uint32_t> HexColour(std::string_view text) {
    // The line end and the "#" go before the length is tested: "#FF8000\n" shrinks to the six
    // digits FF8000. One "#" at most is removed, so in "##12345" the second one is left and fails
    // as a digit.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t rgb = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit pushes the earlier ones up by four bits. Six digits fill 24 bits, so nothing
        // is lost from the 32-bit value.
        rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
    }
    return rgb;
}

PictureChange SetColour(const std::vector<std::string>& own, IndexHandling) {
    const int index = ParseIndex(own[0], "INDEX");
    const std::optional<std::uint32_t> rgb = HexColour(own[1]);
    if (!rgb)
        throw UsageError{Substitute("the colour must be RRGGBB in hex, not \"%1\"", {own[1]})};
    // The first two digits are the top byte: FF8000 is split into 255, 128 and 0.
    const PackedColor colour = PackColor((*rgb >> 16) & 0xFF, (*rgb >> 8) & 0xFF, *rgb & 0xFF);
    return OnIndexed([=](Bitmap& picture) { SetEntryColor(picture, index, colour); });
}

// A row needs exactly one of report and change: PaletteCommand calls change whenever report is
// null, without testing it. ownArguments must cover every element the change reads, because Swap,
// Move and SetColour index into own without checking its size.
struct PaletteSubcommand {
    const char* name;
    const char* usage;  // its line in the usage text, after "quarn-kiv palette "
    int ownArguments;   // the arguments before the files
    bool keepIndices;   // takes --keep-indices
    // Either a report printed from one picture, which writes nothing...
    void (*report)(const Bitmap& picture);
    // ...or a change written to each picture, from the command's own arguments.
    PictureChange (*change)(const std::vector<std::string>& own, IndexHandling handling);
};

// The order of the rows is also their order in the usage text. The name is matched against the
// typed word, while usage is only printed, so a renamed command has to be changed in both.
const PaletteSubcommand kPaletteSubcommands[] = {
    {"usage", "usage IN", 0, false, &PrintUsage, nullptr},
    {"swap", "swap A B [--keep-indices] IN OUT", 2, true, nullptr, &Swap},
    {"move", "move FROM-TO DEST [--keep-indices] IN OUT", 2, true, nullptr, &Move},
    {"merge-duplicates", "merge-duplicates IN OUT", 0, false, nullptr, &MergeDuplicates},
    {"set", "set INDEX RRGGBB IN OUT", 2, false, nullptr, &SetColour},
};

// name is a std::string, so == compares the text and not the addresses. The pointer returned leads
// into the static table and stays valid for the whole run.
const PaletteSubcommand* PaletteSubcommandNamed(const std::string& name) {
    for (const PaletteSubcommand& row : kPaletteSubcommands)
        if (name == row.name) return &row;
    return nullptr;
}

std::string UsageText() {
    std::string text = kUsageHead;
    for (const PaletteSubcommand& row : kPaletteSubcommands)
        text += std::string("  quarn-kiv palette ") + row.usage + '\n';
    return text + RegionUsage() + SheetUsage() + kUsageTail;
}

int PaletteCommand(const std::vector<std::string>& arguments, const Options& options) {
    const std::string command = arguments.empty() ? std::string() : arguments[0];
    // Without arguments nothing is skipped, because begin() + 1 would lie past the end of an empty
    // list.
    const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1),
                                        arguments.end());
    const PaletteSubcommand* row = PaletteSubcommandNamed(command);
    std::vector<const Option*> allowed{&options.raw, &options.palette, &options.paletteBits};
    // A report writes nothing and so takes no output options. An unknown command is given them, so
    // that its options can be read and the message is about its name.
    if (!row || !row->report)
        allowed.insert(allowed.end(), {&options.outDir, &options.jobs, &options.force});
    if (row && row->keepIndices) allowed.push_back(&options.keepIndices);
    if (!row) {
        // The command line is still read first, so that a wrong option is named as for any
        // command; there is no help to show for a command that does not exist.
        allowed.push_back(&options.help);
        ParseArguments(rest, allowed);
        throw UsageError{Substitute("unknown palette command \"%1\"", {command})};
    }
    const std::optional<ParsedArguments> parsed =
        Parse(rest, allowed, "palette " + command + " ... (see 'quarn-kiv --help')", options);
    if (!parsed) return 0;
    const std::vector<std::string>& positional = parsed->positional();

    if (row->report) {
        if (positional.size() != 1)
            throw UsageError{Substitute("palette %1 takes one file", {command})};
        // A report does not go through RunJobs, so an unreadable picture throws straight to
        // RunCommandLine, which prints the message and returns 1.
        row->report(ReadPicture(positional[0], PictureOptionsOf(*parsed, options)).picture);
        return 0;
    }
    const auto own = static_cast<std::size_t>(row->ownArguments);
    // This check keeps the two ranges cut below inside the list. The number of files is left to
    // FileJobsOf: "swap 1 2 a.png" passes here and is refused there.
    if (positional.size() < own)
        throw UsageError{Substitute("palette %1 needs more arguments", {command})};
    const IndexHandling handling =
        parsed->isSet(options.keepIndices) ? IndexHandling::KeepIndices : IndexHandling::Remap;
    // For "swap 3 7 a.png b.png" the command's own arguments are 3 and 7, and the files are a.png
    // and b.png.
    const std::vector<std::string> ownArguments(positional.begin(), positional.begin() + own);
    const std::vector<std::string> files(positional.begin() + own, positional.end());
    const PictureChange change = row->change(ownArguments, handling);
    // No extension is given, so with --out-dir each output keeps the extension of its input.
    std::vector<FileJob> jobs = FileJobsOf(files, *parsed, options, {});
    return RunFileJobs(jobs, *parsed, options, change);
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
    // The lists of allowed options hold pointers into this object, so it has to live until the
    // command has returned.
    const Options options;
    const std::string command = arguments.empty() ? std::string() : arguments[0];
    const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1),
                                        arguments.end());
    try {
        if (command == "info") return Info(rest, options);
        if (command == "convert") return Convert(rest, options);
        if (command == "palette") return PaletteCommand(rest, options);
        if (IsRegionCommand(command)) return RunRegionCommand(command, rest, options);
        if (command == "slice") return RunSlice(rest, options);
        if (command == "join") return RunJoin(rest, options);
        if (command == "--help" || command == "-h" || command == "help") {
            Print(stdout, NameAndVersion() + '\n' + UsageText());
            return 0;
        }
        if (command == "--version") {
            Print(stdout, NameAndVersion() + '\n');
            return 0;
        }
        // An empty command stands for no arguments at all and for an empty first argument alike.
        throw UsageError{command.empty() ? std::string("no command")
                                         : Substitute("unknown command \"%1\"", {command})};
    } catch (const UsageError& error) {
        // Errors and the usage after them go to standard error, which keeps them out of results
        // piped from standard output.
        Print(stderr, "quarn-kiv: " + error.message + '\n' + UsageText());
        return 2;
    } catch (const EditorError& error) {
        Print(stderr, "quarn-kiv: " + error.message() + '\n');
        return 1;
    }
}

}  // namespace quarn::cli
