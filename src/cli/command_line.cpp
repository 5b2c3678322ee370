#include "cli/command_line.h"

#include <unistd.h>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <tuple>

#include "cli/batch.h"
#include "cli/stock_palettes.h"
#include "core/errors.h"
#include "formats/picture_codecs.h"
#include "io/file_io.h"

namespace quarn::cli {

namespace {

int JobsOf(const QCommandLineParser& parser, const Options& options) {
    if (!parser.isSet(options.jobs)) return DefaultThreads();
    bool ok = false;
    const int jobs = parser.value(options.jobs).toInt(&ok);
    if (!ok || jobs < 1 || jobs > 256)
        throw UsageError{QStringLiteral("-j takes a number of files from 1 to 256, not \"%1\"")
                             .arg(parser.value(options.jobs))};
    return jobs;
}

}  // namespace

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList Parse(QCommandLineParser& parser, const QStringList& arguments,
                  const std::vector<const QCommandLineOption*>& allowed, const QString& synopsis,
                  const Options& options, bool& helpShown) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption* option : allowed) parser.addOption(*option);
    parser.addOption(options.help);
    if (!parser.parse(QStringList{QStringLiteral("quarn-kiv")} + arguments))
        throw UsageError{parser.errorText()};
    if (parser.isSet(options.help)) {
        Print(stdout, QStringLiteral("Usage: quarn-kiv %1\n\nOptions:\n").arg(synopsis));
        for (const QCommandLineOption* option : allowed) {
            QString names;
            for (const QString& name : option->names())
                names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                         (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            if (!option->valueName().isEmpty())
                names += QLatin1Char(' ') + option->valueName().toUpper();
            Print(stdout, QStringLiteral("  %1\n      %2\n").arg(names, option->description()));
        }
        helpShown = true;
        return {};
    }
    return parser.positionalArguments();
}

int ParseIndex(const QString& text, const char* what) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 255 || !text.front().isDigit())
        throw UsageError{QStringLiteral("%1 must be a palette index from 0 to 255, not \"%2\"")
                             .arg(QString::fromLatin1(what), text)};
    return value;
}

PictureOptions PictureOptionsOf(const QCommandLineParser& parser, const Options& options) {
    PictureOptions picture;
    QString palettePath;
    std::optional<std::int64_t> paletteOffset;
    try {
        if (parser.isSet(options.raw)) picture.raw = ParseRawLayout(parser.value(options.raw));
        if (parser.isSet(options.palette))
            std::tie(palettePath, paletteOffset) =
                SplitPaletteOption(parser.value(options.palette));
    } catch (const EditorError& error) {
        throw UsageError{error.message()};
    }
    SixBitChoice bits = SixBitChoice::Guess;
    if (parser.isSet(options.paletteBits)) {
        const QString text = parser.value(options.paletteBits);
        if (text == QLatin1String("6")) {
            bits = SixBitChoice::Always;
        } else if (text == QLatin1String("8")) {
            bits = SixBitChoice::Never;
        } else {
            throw UsageError{QStringLiteral("--palette-bits takes 6 or 8, not \"%1\"").arg(text)};
        }
    }
    // Read once here, not once an input: a file that is no palette ends the command (status 1).
    if (!palettePath.isEmpty())
        picture.rawPalette =
            ReadPaletteOption(StockPaletteOr(palettePath, ProgramDataFolder()), paletteOffset, bits)
                .colors;
    return picture;
}

std::vector<FileJob> FileJobsOf(const QStringList& files, const QCommandLineParser& parser,
                                const Options& options, const QString& ext) {
    std::vector<FileJob> jobs;
    if (parser.isSet(options.outDir)) {
        if (files.isEmpty()) throw UsageError{QStringLiteral("no input files")};
        const QString folder = parser.value(options.outDir);
        if (!QDir().mkpath(folder))
            throw EditorError(QStringLiteral("cannot create the folder \"%1\"").arg(folder));
        for (const QString& input : files) {
            const QString extension = ext.isEmpty() ? QFileInfo(input).suffix() : ext;
            jobs.push_back({input, OutputInFolder(input, folder, extension), {}});
        }
    } else {
        if (files.size() != 2)
            throw UsageError{QStringLiteral("expected IN OUT (or --out-dir DIR IN...)")};
        jobs.push_back({files[0], files[1], {}});
    }
    PlanOutputs(jobs, parser.isSet(options.force));
    return jobs;
}

int RunFileJobs(std::vector<FileJob>& jobs, const QCommandLineParser& parser,
                const Options& options, const std::function<Bitmap(Bitmap)>& transform) {
    const PictureOptions picture = PictureOptionsOf(parser, options);
    const int threads = parser.isSet(options.outDir) ? JobsOf(parser, options) : 1;
    // Every output is stored before the command says it is done.
    struct SyncAtEnd {
        ~SyncAtEnd() { SyncWrittenFiles(); }
    } syncAtEnd;
    return RunJobs(
        jobs, threads,
        [&](const FileJob& job) {
            LoadedPicture input = ReadPicture(job.input, picture);
            const int width = input.picture.width();
            const int height = input.picture.height();
            const Bitmap result = transform(std::move(input.picture));
            // A raw layout's header may hold the old size, and its padding and trailing bytes
            // belong to the old rows: a picture of another size is written without it.
            if (result.width() != width || result.height() != height) input.rawLayout.reset();
            WritePicture(job.output, input, result, picture);
        },
        jobs.size() > 1 && ::isatty(STDERR_FILENO));
}

QString ExtensionOfTo(const QString& given) {
    QString extension = given.toLower();
    if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    if (!FormatOfExtension(QStringLiteral("x.") + extension))
        throw UsageError{QStringLiteral("--to names no picture format: \"%1\"").arg(given)};
    return extension;
}

Bitmap NeedsIndexed(Bitmap picture) {
    if (!picture.isIndexed())
        throw EditorError(QStringLiteral("the picture is not palette-indexed"));
    return picture;
}

}  // namespace quarn::cli
