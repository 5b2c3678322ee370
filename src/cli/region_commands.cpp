#include "cli/region_commands.h"

#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <optional>

#include "core/errors.h"
#include "operations/match_into_picture.h"
#include "operations/region_ops.h"

namespace quarn::cli {

namespace {

using PictureChange = std::function<Bitmap(Bitmap)>;

// What a command's own arguments may need beyond themselves: the options, and a flag set when a
// file is refused for a reason the arguments gave (the exit status is then 2).
struct RegionRun {
    const QCommandLineParser& parser;
    const Options& options;
    std::shared_ptr<std::atomic<bool>> argumentRefused = std::make_shared<std::atomic<bool>>(false);
};

// Whole numbers separated by commas, exactly `count` of them; nothing when the text is not that.
std::optional<std::vector<int>> NumbersOf(const QString& text, int count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) return std::nullopt;
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}

QString RectangleText(const Rect& area) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(area.left)
        .arg(area.top)
        .arg(area.width())
        .arg(area.height());
}

PictureChange Crop(const QStringList& own, RegionRun& run) {
    const std::optional<std::vector<int>> n = NumbersOf(own[0], 4);
    if (!n)
        throw UsageError{
            QStringLiteral("crop takes X,Y,W,H, four whole numbers, not \"%1\"").arg(own[0])};
    const int x = (*n)[0], y = (*n)[1], w = (*n)[2], h = (*n)[3];
    if (x < 0 || y < 0 || w < 1 || h < 1)
        throw UsageError{QStringLiteral("crop %1: X and Y start at 0, W and H at 1").arg(own[0])};
    // Within the largest picture any reader takes, so the corners cannot overflow.
    constexpr int kFar = 1 << 20;
    if (x > kFar || y > kFar || w > kFar || h > kFar)
        throw UsageError{QStringLiteral("crop %1 lies outside every picture").arg(own[0])};
    const Rect area{x, y, x + w, y + h};
    return [area, refused = run.argumentRefused](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        if (area.right > picture.width() || area.bottom > picture.height()) {
            *refused = true;
            throw EditorError(QStringLiteral("the rectangle %1 reaches outside the picture (%2x%3)")
                                  .arg(RectangleText(area))
                                  .arg(picture.width())
                                  .arg(picture.height()));
        }
        return CropBitmap(picture, area);
    };
}

PictureChange Flip(const QStringList& own, RegionRun&) {
    const QString way = own[0].toLower();
    if (way != QLatin1String("h") && way != QLatin1String("v"))
        throw UsageError{
            QStringLiteral("flip takes h (left and right) or v (top and bottom), not \"%1\"")
                .arg(own[0])};
    const bool horizontal = way == QLatin1String("h");
    return [horizontal](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        if (horizontal) {
            FlipHorizontal(picture);
        } else {
            FlipVertical(picture);
        }
        return picture;
    };
}

PictureChange Rotate(const QStringList& own, RegionRun&) {
    Turn turn;
    if (own[0] == QLatin1String("90")) {
        turn = Turn::Right;
    } else if (own[0] == QLatin1String("180")) {
        turn = Turn::Half;
    } else if (own[0] == QLatin1String("270")) {
        turn = Turn::Left;
    } else {
        throw UsageError{
            QStringLiteral("rotate takes 90, 180 or 270 (degrees clockwise), not \"%1\"")
                .arg(own[0])};
    }
    return [turn](Bitmap picture) { return RotateBitmap(NeedsIndexed(std::move(picture)), turn); };
}

PictureChange Paste(const QStringList& own, RegionRun& run) {
    const std::optional<std::vector<int>> at = NumbersOf(own[1], 2);
    if (!at)
        throw UsageError{
            QStringLiteral("paste takes X,Y, two whole numbers, not \"%1\"").arg(own[1])};
    std::optional<int> leaveOut;
    if (run.parser.isSet(run.options.leaveOut))
        leaveOut = ParseIndex(run.parser.value(run.options.leaveOut), "--leave-out");
    // Read once for every input. A file that cannot be read ends the command (status 1).
    const auto source = std::make_shared<const Bitmap>(
        ReadPicture(own[0], PictureOptionsOf(run.parser, run.options)).picture);
    const QString sourceName = own[0];
    const int x = (*at)[0], y = (*at)[1];
    return [source, sourceName, x, y, leaveOut](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        if (source->isIndexed() && source->palette() == picture.palette()) {
            BlitIndices(*source, picture, x, y, leaveOut);
            return picture;
        }
        // Another palette (or none): each colour takes its nearest entry of the picture's, never
        // one past its length nor its transparent entry.
        BlitIndices(MatchIntoPicture(*source, picture), picture, x, y, leaveOut);
        Print(stdout, QStringLiteral("%1: pasted by colour\n").arg(sourceName));
        return picture;
    };
}

struct RegionCommand {
    const char* name;
    const char* usage;        // after "quarn-kiv "
    const char* description;  // the first lines of its --help
    int ownArguments;         // the arguments before the files
    bool leaveOut;            // takes --leave-out
    PictureChange (*change)(const QStringList& own, RegionRun& run);
};

const RegionCommand kRegionCommands[] = {
    {"crop", "crop X,Y,W,H IN OUT",
     "The rectangle of W x H pixels whose top-left pixel is X,Y becomes the picture; it must lie\n"
     "inside the picture.",
     1, false, &Crop},
    {"flip", "flip h|v IN OUT", "Mirrors the picture: h swaps left and right, v top and bottom.", 1,
     false, &Flip},
    {"rotate", "rotate 90|180|270 IN OUT",
     "Turns the picture clockwise by 90, 180 or 270 degrees (270 is a quarter turn to the left).",
     1, false, &Rotate},
    {"paste", "paste SRC X,Y IN OUT [--leave-out INDEX]",
     "Puts the picture SRC over IN with its top-left pixel at X,Y (which may be negative); what\n"
     "lies past IN's edges is left out. SRC's indices are kept when its palette equals IN's;\n"
     "otherwise each colour takes its nearest entry of IN's palette (never one past its length\n"
     "nor its transparent entry), and \"pasted by colour\" is printed.",
     2, true, &Paste},
};

const RegionCommand* RegionCommandNamed(const QString& name) {
    for (const RegionCommand& row : kRegionCommands)
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

}  // namespace

bool IsRegionCommand(const QString& name) {
    return RegionCommandNamed(name) != nullptr;
}

QString RegionUsage() {
    QString text;
    for (const RegionCommand& row : kRegionCommands)
        text += QStringLiteral("  quarn-kiv %1\n").arg(QLatin1String(row.usage));
    return text;
}

int RunRegionCommand(const QString& name, const QStringList& arguments, const Options& options) {
    const RegionCommand* row = RegionCommandNamed(name);
    std::vector<const QCommandLineOption*> allowed{&options.raw,         &options.palette,
                                                   &options.paletteBits, &options.outDir,
                                                   &options.jobs,        &options.force};
    if (row->leaveOut) allowed.push_back(&options.leaveOut);
    QCommandLineParser parser;
    bool help = false;
    const QString synopsis =
        QStringLiteral("%1\n       quarn-kiv %2 --out-dir DIR IN...\n\n%3")
            .arg(QLatin1String(row->usage),
                 QString::fromLatin1(row->usage).section(QLatin1Char(' '), 0, row->ownArguments),
                 QLatin1String(row->description));
    // A place left or above the picture ("-8,-8") would be taken for an option: a space in front
    // keeps it a plain argument (the numbers are read without it).
    static const QRegularExpression negativePlace(QStringLiteral("^-\\d+(,-?\\d+)+$"));
    QStringList given = arguments;
    for (QString& argument : given)
        if (negativePlace.match(argument).hasMatch()) argument.prepend(QLatin1Char(' '));
    const QStringList positional = Parse(parser, given, allowed, synopsis, options, help);
    if (help) return 0;
    if (positional.size() < row->ownArguments)
        throw UsageError{QStringLiteral("%1 needs more arguments: %2").arg(name, row->usage)};
    RegionRun run{parser, options};
    QStringList own = positional.first(row->ownArguments);
    for (QString& argument : own) argument = argument.trimmed();
    const PictureChange change = row->change(own, run);
    std::vector<FileJob> jobs =
        FileJobsOf(positional.mid(row->ownArguments), parser, options, QString());
    const int status = RunFileJobs(jobs, parser, options, change);
    return status != 0 && *run.argumentRefused ? 2 : status;
}

}  // namespace quarn::cli
