#include "cli/commands.h"

#include <unistd.h>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>

#include "cli/command_line.h"
#include "cli/matcher_pool.h"
#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "cli/region_commands.h"
#include "cli/sheet_commands.h"
#include "cli/stock_palettes.h"
#include "core/errors.h"
#include "core/version.h"
#include "formats/picture_codecs.h"
#include "io/file_io.h"
#include "operations/index_set.h"
#include "operations/palette_match.h"
#include "operations/palette_ops.h"

namespace quarn::cli {

namespace {

// The whole of --version and the first line of --help: the program's name and version.
QString NameAndVersion() {
    return QStringLiteral("quarn-kiv %1").arg(QString::fromLatin1(kVersion));
}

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

QString FormatName(PictureFormat format) {
    return QString::fromLatin1(CodecOf(format).name);
}

QString TransparentText(int index) {
    return index >= 0 ? QStringLiteral("transparent index %1").arg(index)
                      : QStringLiteral("no transparent index");
}

QString PaletteFormName(PaletteForm form) {
    switch (form) {
        case PaletteForm::Plain:
            return QStringLiteral("plain");
        case PaletteForm::Jasc:
            return QStringLiteral("JASC");
        case PaletteForm::Gimp:
            return QStringLiteral("GIMP");
        case PaletteForm::Act:
            return QStringLiteral("ACT");
        case PaletteForm::Riff:
            return QStringLiteral("RIFF");
        case PaletteForm::Offset:
            break;
    }
    return QStringLiteral("offset");
}

// The palette a file of no picture format holds by its content; nothing when it holds none (a
// raw picture, a file that needs an offset, anything else).
// What `info` says of a file that is no picture by its extension: its palette read by content,
// the count of palettes in a file of several, or nothing (then its raw layouts are listed).
struct PaletteContent {
    std::optional<PaletteFile> palette;
    int palettes = 0;
};

PaletteContent PaletteByContent(const QString& path) {
    try {
        return {ReadPaletteFile(path), 0};
    } catch (const PaletteLayoutNeeded& needed) {
        return {std::nullopt, PalettesInFile(needed.fileSize())};
    } catch (const EditorError&) {
        return {};
    }
}

int Info(const QStringList& arguments, const Options& options) {
    QCommandLineParser parser;
    bool help = false;
    const QStringList files =
        Parse(parser, arguments, {}, QStringLiteral("info FILE..."), options, help);
    if (help) return 0;
    if (files.isEmpty()) throw UsageError{QStringLiteral("info needs at least one file")};
    int status = 0;
    const QString dataFolder = ProgramDataFolder();
    for (const QString& given : files) {
        const QString path = StockPaletteOr(given, dataFolder);
        try {
            const std::optional<PictureFormat> format = FormatOfExtension(path);
            QString line = path + QStringLiteral(": ");
            PaletteContent content;
            if (!format) content = PaletteByContent(path);
            const std::optional<PaletteFile>& palette = content.palette;
            if (format && *format != PictureFormat::Raw) {
                const Bitmap picture = ReadPictureFile(path, *format);
                const PaletteExtent& extent = picture.paletteExtent();
                line += QStringLiteral("%1 %2x%3, %4")
                            .arg(FormatName(*format))
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(picture.isIndexed()
                                     ? QStringLiteral("%1 palette entries, 8-bit, %2")
                                           .arg(extent.count)
                                           .arg(TransparentText(extent.transparentIndex))
                                     : QStringLiteral("true colour"));
            } else if (content.palettes > 0) {
                line += QStringLiteral("palettes: %1 × 768 bytes").arg(content.palettes);
            } else if (palette) {
                line +=
                    QStringLiteral("palette, %1, %2 entries, %3%4")
                        .arg(PaletteFormName(palette->form))
                        .arg(palette->count)
                        .arg(palette->sixBit ? QStringLiteral("6-bit") : QStringLiteral("8-bit"))
                        .arg(palette->transparentIndex >= 0
                                 ? QStringLiteral(", ") + TransparentText(palette->transparentIndex)
                                 : QString());
            } else {
                QStringList guesses;
                for (const RawLayout& layout : GuessRawLayoutsForFile(path))
                    guesses << RawLayoutText(layout);
                line += (format ? QStringLiteral("raw") : QStringLiteral("unknown format")) +
                        QStringLiteral(", %1 bytes, raw layouts: %2")
                            .arg(QFileInfo(path).size())
                            .arg(guesses.isEmpty() ? QStringLiteral("none")
                                                   : guesses.join(QLatin1Char(' ')));
            }
            Print(stdout, line + QLatin1Char('\n'));
        } catch (const EditorError& error) {
            Print(stderr, QStringLiteral("quarn-kiv: %1: %2\n").arg(path, error.message()));
            status = 1;
        }
    }
    return status;
}

int Convert(const QStringList& arguments, const Options& options) {
    QCommandLineParser parser;
    bool help = false;
    const QStringList files =
        Parse(parser, arguments,
              {&options.raw, &options.palette, &options.paletteBits, &options.to, &options.outDir,
               &options.jobs, &options.force, &options.matchPalette, &options.dither,
               &options.avoid, &options.transparent},
              QStringLiteral("convert IN OUT | --to FORMAT --out-dir DIR IN... [options]"), options,
              help);
    if (help) return 0;
    if (parser.isSet(options.outDir) != parser.isSet(options.to))
        throw UsageError{QStringLiteral("--to and --out-dir go together")};
    QString extension;
    if (parser.isSet(options.to)) extension = ExtensionOfTo(parser.value(options.to));

    std::function<Bitmap(Bitmap)> transform = [](Bitmap picture) { return picture; };
    std::optional<int> transparent;
    if (parser.isSet(options.transparent))
        transparent = ParseIndex(parser.value(options.transparent), "--transparent");
    if (parser.isSet(options.matchPalette)) {
        MatchOptions match;
        const QString dither = parser.value(options.dither);
        if (dither == QLatin1String("fs")) {
            match.dithering = Dithering::FloydSteinberg;
        } else if (!dither.isEmpty() && dither != QLatin1String("none")) {
            throw UsageError{QStringLiteral("--dither takes none or fs, not \"%1\"").arg(dither)};
        }
        try {
            if (parser.isSet(options.avoid))
                match.avoid = ParseIndexList(parser.value(options.avoid));
        } catch (const EditorError& error) {
            throw UsageError{error.message()};
        }
        if (match.avoid.all())
            throw UsageError{QStringLiteral("--avoid leaves no palette entry to use")};
        // An avoided entry is used by no pixel: marking it transparent would hide nothing, and
        // says the two options disagree.
        if (transparent && match.avoid.test(static_cast<std::size_t>(*transparent)))
            throw UsageError{
                QStringLiteral("--transparent %1 is one of the --avoid entries").arg(*transparent)};
        auto [path, offset] = SplitPaletteOption(parser.value(options.matchPalette));
        const Palette palette = ReadPaletteOption(StockPaletteOr(path, ProgramDataFolder()), offset,
                                                  SixBitChoice::Guess)
                                    .colors;
        // One pool for the whole batch: each part of the colour cube is settled once.
        auto matchers = std::make_shared<MatcherPool>(palette, match);
        transform = [matchers](Bitmap picture) { return matchers->match(picture); };
    } else if (parser.isSet(options.dither) || parser.isSet(options.avoid)) {
        throw UsageError{QStringLiteral("--dither and --avoid go with --match-palette")};
    }
    if (transparent) {
        transform = [previous = std::move(transform), index = *transparent](Bitmap picture) {
            Bitmap result = previous(std::move(picture));
            PaletteExtent extent = result.paletteExtent();
            extent.transparentIndex = index;
            extent.alpha.clear();
            result.setPaletteExtent(std::move(extent));
            return result;
        };
    }
    std::vector<FileJob> jobs = FileJobsOf(files, parser, options, extension);
    return RunFileJobs(jobs, parser, options, transform);
}

// ---- quarn-kiv palette: one row a sub-command ------------------------------------------------

// What a palette sub-command does to each picture, its own arguments read.
using PictureChange = std::function<Bitmap(Bitmap)>;

// Its picture made indexed first (a true-colour picture has no palette to work on).
PictureChange OnIndexed(std::function<void(Bitmap&)> change) {
    return [change = std::move(change)](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        change(picture);
        return picture;
    };
}

void PrintUsage(const Bitmap& picture) {
    const UsageCounts counts = CountUsage(NeedsIndexed(picture));
    QString text;
    for (int i = 0; i < 256; ++i)
        text += QStringLiteral("%1 %2\n").arg(i).arg(counts[static_cast<std::size_t>(i)]);
    text += QStringLiteral("unused %1\n").arg(UnusedEntries(counts).size());
    Print(stdout, text);
}

PictureChange Swap(const QStringList& own, IndexHandling handling) {
    const int a = ParseIndex(own[0], "A");
    const int b = ParseIndex(own[1], "B");
    return OnIndexed([=](Bitmap& picture) { SwapEntries(picture, a, b, handling); });
}

PictureChange Move(const QStringList& own, IndexHandling handling) {
    const QStringList range = own[0].split(QLatin1Char('-'));
    if (range.size() > 2) throw UsageError{QStringLiteral("FROM-TO, e.g. 16-31")};
    const int first = ParseIndex(range[0], "FROM");
    const int last = range.size() == 2 ? ParseIndex(range[1], "TO") : first;
    const int dest = ParseIndex(own[1], "DEST");
    try {
        BlockMoveOrder(first, last, dest);  // refuses a block past 255 before any file
    } catch (const EditorError& error) {
        throw UsageError{error.message()};
    }
    return OnIndexed([=](Bitmap& picture) { MoveEntries(picture, first, last, dest, handling); });
}

PictureChange MergeDuplicates(const QStringList&, IndexHandling) {
    return OnIndexed([](Bitmap& picture) { MergeDuplicateEntries(picture); });
}

PictureChange SetColour(const QStringList& own, IndexHandling) {
    const int index = ParseIndex(own[0], "INDEX");
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = hex.match(own[1]);
    if (!match.hasMatch())
        throw UsageError{
            QStringLiteral("the colour must be RRGGBB in hex, not \"%1\"").arg(own[1])};
    const uint rgb = match.captured(1).toUInt(nullptr, 16);
    const PackedColor colour = PackColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return OnIndexed([=](Bitmap& picture) { SetEntryColor(picture, index, colour); });
}

struct PaletteSubcommand {
    const char* name;
    const char* usage;  // its line in the usage text, after "quarn-kiv palette "
    int ownArguments;   // the arguments before the files
    bool keepIndices;   // takes --keep-indices
    // Either a report printed from one picture, which writes nothing...
    void (*report)(const Bitmap& picture);
    // ...or a change written to each picture, from the command's own arguments.
    PictureChange (*change)(const QStringList& own, IndexHandling handling);
};

const PaletteSubcommand kPaletteSubcommands[] = {
    {"usage", "usage IN", 0, false, &PrintUsage, nullptr},
    {"swap", "swap A B [--keep-indices] IN OUT", 2, true, nullptr, &Swap},
    {"move", "move FROM-TO DEST [--keep-indices] IN OUT", 2, true, nullptr, &Move},
    {"merge-duplicates", "merge-duplicates IN OUT", 0, false, nullptr, &MergeDuplicates},
    {"set", "set INDEX RRGGBB IN OUT", 2, false, nullptr, &SetColour},
};

const PaletteSubcommand* PaletteSubcommandNamed(const QString& name) {
    for (const PaletteSubcommand& row : kPaletteSubcommands)
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

QString UsageText() {
    QString text = QString::fromLatin1(kUsageHead);
    for (const PaletteSubcommand& row : kPaletteSubcommands)
        text += QStringLiteral("  quarn-kiv palette %1\n").arg(QLatin1String(row.usage));
    return text + RegionUsage() + SheetUsage() + QString::fromLatin1(kUsageTail);
}

int PaletteCommand(const QStringList& arguments, const Options& options) {
    const QString command = arguments.value(0);
    const PaletteSubcommand* row = PaletteSubcommandNamed(command);
    std::vector<const QCommandLineOption*> allowed{&options.raw, &options.palette,
                                                   &options.paletteBits};
    if (!row || !row->report)
        allowed.insert(allowed.end(), {&options.outDir, &options.jobs, &options.force});
    if (row && row->keepIndices) allowed.push_back(&options.keepIndices);
    QCommandLineParser parser;
    bool help = false;
    const QStringList positional = Parse(
        parser, arguments.mid(1), allowed,
        QStringLiteral("palette %1 ... (see 'quarn-kiv --help')").arg(command), options, help);
    if (help) return 0;
    if (!row) throw UsageError{QStringLiteral("unknown palette command \"%1\"").arg(command)};

    if (row->report) {
        if (positional.size() != 1)
            throw UsageError{QStringLiteral("palette %1 takes one file").arg(command)};
        row->report(ReadPicture(positional[0], PictureOptionsOf(parser, options)).picture);
        return 0;
    }
    if (positional.size() < row->ownArguments)
        throw UsageError{QStringLiteral("palette %1 needs more arguments").arg(command)};
    const IndexHandling handling =
        parser.isSet(options.keepIndices) ? IndexHandling::KeepIndices : IndexHandling::Remap;
    const PictureChange change = row->change(positional.first(row->ownArguments), handling);
    std::vector<FileJob> jobs =
        FileJobsOf(positional.mid(row->ownArguments), parser, options, QString());
    return RunFileJobs(jobs, parser, options, change);
}

}  // namespace

int RunCommandLine(const QStringList& arguments) {
    const Options options;
    const QString command = arguments.value(0);
    try {
        if (command == QLatin1String("info")) return Info(arguments.mid(1), options);
        if (command == QLatin1String("convert")) return Convert(arguments.mid(1), options);
        if (command == QLatin1String("palette")) return PaletteCommand(arguments.mid(1), options);
        if (IsRegionCommand(command)) return RunRegionCommand(command, arguments.mid(1), options);
        if (command == QLatin1String("slice")) return RunSlice(arguments.mid(1), options);
        if (command == QLatin1String("join")) return RunJoin(arguments.mid(1), options);
        if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
            command == QLatin1String("help")) {
            Print(stdout, NameAndVersion() + QStringLiteral("\n") + UsageText());
            return 0;
        }
        if (command == QLatin1String("--version")) {
            Print(stdout, NameAndVersion() + QStringLiteral("\n"));
            return 0;
        }
        throw UsageError{command.isEmpty() ? QStringLiteral("no command")
                                           : QStringLiteral("unknown command \"%1\"").arg(command)};
    } catch (const UsageError& error) {
        Print(stderr, QStringLiteral("quarn-kiv: %1\n%2").arg(error.message, UsageText()));
        return 2;
    } catch (const EditorError& error) {
        Print(stderr, QStringLiteral("quarn-kiv: %1\n").arg(error.message()));
        return 1;
    }
}

}  // namespace quarn::cli
