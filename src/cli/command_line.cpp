/*
 * Turns a command's arguments into what a run needs, then carries the run out: each file is read,
 * changed by the command's transform and written. Wrong arguments leave as UsageError and other
 * failures as EditorError, a difference the exit status depends on. A command first calls Parse,
 * then FileJobsOf for the list of jobs, then RunFileJobs, which reads the remaining options before
 * it opens the first picture.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <optional>
#include <tuple>

#include "cli/argument_text.h"
#include "cli/batch.h"
#include "cli/file_paths.h"
#include "cli/stock_palettes.h"
#include "core/errors.h"
#include "core/text.h"
#include "formats/picture_codecs.h"
#include "io/file_io.h"

namespace quarn::cli {

namespace {

int JobsOf(const ParsedArguments& parsed, const Options& options) {
    // The limit of 256 below holds for a typed number; the machine's own count is taken as it is.
    if (!parsed.isSet(options.jobs)) return DefaultThreads();
    const std::string text = parsed.value(options.jobs);
    const std::optional<int> jobs = WholeInt(text);
    // WholeInt gives nothing for text that is no number or does not fit, so "abc", "0" and "257"
    // all end in the same message.
    if (!jobs || *jobs < 1 || *jobs > 256)
        throw UsageError{
            Substitute("-j takes a number of files from 1 to 256, not \"%1\"", {text})};
    return *jobs;
}

std::string UpperAscii(std::string text) {
    // Bytes outside a to z stay as they are, whatever the locale, so UTF-8 text is not damaged.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// An option's line of --help: its names ("-j, --jobs"), the name of its value in capitals.
std::string OptionNames(const Option& option) {
    std::string names;
    for (const std::string& name : option.names) {
        if (!names.empty()) names += ", ";
        // The names "j" and "jobs" with the value name "n" come out as "-j, --jobs N".
        names += (name.size() == 1 ? "-" : "--") + name;
    }
    if (option.takesValue()) names += ' ' + UpperAscii(option.valueName);
    return names;
}

}  // namespace

void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::optional<ParsedArguments> Parse(const std::vector<std::string>& arguments,
                                     const std::vector<const Option*>& allowed,
                                     const std::string& synopsis, const Options& options,
                                     const std::function<bool(std::string_view)>& isPlain) {
    // --help is added to a copy, so the list printed below, which runs over allowed, does not show
    // it.
    std::vector<const Option*> known = allowed;
    known.push_back(&options.help);
    ParsedArguments parsed = ParseArguments(arguments, known, isPlain);
    // The arguments are parsed before --help is looked at, so a usage error thrown by the parse
    // wins over the help.
    if (!parsed.isSet(options.help)) return parsed;
    std::string help = "Usage: quarn-kiv " + synopsis + "\n\nOptions:\n";
    for (const Option* option : allowed)
        help += "  " + OptionNames(*option) + "\n      " + option->description + '\n';
    Print(stdout, help);
    // An empty result tells the caller that the help was the whole answer and that it should
    // return 0.
    return std::nullopt;
}

int ParseIndex(std::string_view text, const char* what) {
    const std::optional<int> value = WholeInt(text);
    // WholeInt alone would take " 3" and "+3"; the test of the first character refuses both, while
    // "03" still passes as 3.
    if (!value || *value < 0 || *value > 255 || !StartsWithDigit(text))
        throw UsageError{
            Substitute("%1 must be a palette index from 0 to 255, not \"%2\"", {what, text})};
    return *value;
}

PictureOptions PictureOptionsOf(const ParsedArguments& parsed, const Options& options) {
    PictureOptions picture;
    std::string palettePath;
    std::optional<std::int64_t> paletteOffset;
    // A badly written option value is a usage error, so it is rethrown as one. The palette file is
    // read after this block, so a failure there stays an EditorError.
    try {
        if (parsed.isSet(options.raw)) picture.raw = ParseRawLayout(parsed.value(options.raw));
        if (parsed.isSet(options.palette))
            std::tie(palettePath, paletteOffset) =
                SplitPaletteOption(parsed.value(options.palette));
    } catch (const EditorError& error) {
        throw UsageError{error.message()};
    }
    SixBitChoice bits = SixBitChoice::Guess;
    if (parsed.isSet(options.paletteBits)) {
        const std::string text = parsed.value(options.paletteBits);
        if (text == "6") {
            bits = SixBitChoice::Always;
        } else if (text == "8") {
            bits = SixBitChoice::Never;
        } else {
            throw UsageError{Substitute("--palette-bits takes 6 or 8, not \"%1\"", {text})};
        }
    }
    // Read once here, not once an input: a file that is no palette ends the command (status 1).
    if (!palettePath.empty())
        picture.rawPalette =
            ReadPaletteOption(StockPaletteOr(palettePath, ProgramDataFolder()), paletteOffset, bits)
                .colors;
    return picture;
}

std::vector<FileJob> FileJobsOf(const std::vector<std::string>& files,
                                const ParsedArguments& parsed, const Options& options,
                                const std::string& ext) {
    std::vector<FileJob> jobs;
    if (parsed.isSet(options.outDir)) {
        // Checked before the folder is made, so a command without inputs leaves no new folder
        // behind.
        if (files.empty()) throw UsageError{"no input files"};
        const std::string folder = parsed.value(options.outDir);
        if (!MakeFolders(folder))
            throw EditorError(Substitute("cannot create the folder \"%1\"", {folder}));
        for (const std::string& input : files) {
            // Without a given extension each output keeps its input's own.
            const std::string extension = ext.empty() ? std::string(SuffixOf(input)) : ext;
            jobs.push_back({input, OutputInFolder(input, folder, extension), {}});
        }
    } else {
        if (files.size() != 2) throw UsageError{"expected IN OUT (or --out-dir DIR IN...)"};
        jobs.push_back({files[0], files[1], {}});
    }
    PlanOutputs(jobs, parsed.isSet(options.force));
    return jobs;
}

int RunFileJobs(std::vector<FileJob>& jobs, const ParsedArguments& parsed, const Options& options,
                const std::function<Bitmap(Bitmap)>& transform) {
    // Read ahead of every job: a wrong --raw or --palette-bits ends the command once instead of
    // refusing file after file.
    const PictureOptions picture = PictureOptionsOf(parsed, options);
    // -j is looked at only along with --out-dir; a single IN OUT pair runs on the calling thread.
    const int threads = parsed.isSet(options.outDir) ? JobsOf(parsed, options) : 1;
    // Every output is stored before the command says it is done.
    struct SyncAtEnd {
        // As a destructor this runs after RunJobs has returned its status, and also when an
        // exception leaves the function.
        ~SyncAtEnd() { SyncWrittenFiles(); }
    } syncAtEnd;
    return RunJobs(
        jobs, threads,
        [&](const FileJob& job) {
            LoadedPicture input = ReadPicture(job.input, picture);
            // The size is noted now because the bitmap is moved into transform on the way to the
            // result.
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

std::string ExtensionOfTo(const std::string& given) {
    std::string extension = ToLowerAscii(given);
    if (extension.starts_with('.')) extension.erase(0, 1);
    // FormatOfExtension looks at a file name, so the extension is put behind a made-up "x.":
    // ".PNG" is tested as "x.png".
    if (!FormatOfExtension("x." + extension))
        throw UsageError{Substitute("--to names no picture format: \"%1\"", {given})};
    return extension;
}

Bitmap NeedsIndexed(Bitmap picture) {
    // Taken by value and handed back, so a caller can move its bitmap through the check without
    // copying the pixels.
    if (!picture.isIndexed()) throw EditorError("the picture is not palette-indexed");
    return picture;
}

}  // namespace quarn::cli
