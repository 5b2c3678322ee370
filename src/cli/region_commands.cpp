/*
 * Each region command is a row of one table, and the row's function checks the command's own
 * arguments once and returns a change, a function from picture to picture. RunRegionCommand parses
 * the line, builds that change from the leading arguments and hands it to RunFileJobs with the
 * files that follow, so a wrong argument ends the command before those files are planned. The
 * argumentRefused flag is the state that changes and runner share: a crop sets it when its
 * rectangle does not fit a picture, and the runner reads it after the jobs to choose the exit
 * status.
 */
#include "cli/region_commands.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/argument_text.h"
#include "core/errors.h"
#include "core/text.h"
#include "operations/match_into_picture.h"
#include "operations/region_ops.h"

namespace quarn::cli {

namespace {

using PictureChange = std::function<Bitmap(Bitmap)>;

// What a command's own arguments may need beyond themselves: the options, and a flag set when a
// file is refused for a reason the arguments gave (the exit status is then 2).
struct RegionRun {
    // Both references must outlive the RegionRun, so a change copies what it needs and keeps no
    // reference to the run.
    const ParsedArguments& parsed;
    const Options& options;
    // Shared so that a change can hold the flag by itself, and atomic so that it may be set from
    // more than one thread.
    std::shared_ptr<std::atomic<bool>> argumentRefused = std::make_shared<std::atomic<bool>>(false);
};

// Whole numbers separated by commas, exactly `count` of them; nothing when the text is not that.
std::optional<std::vector<int>> NumbersOf(const std::string& text, std::size_t count) {
    const std::vector<std::string> parts = Split(text, ',');
    // The count comes first: with count 4, "8,8,16" gives nothing, while "8,8,16,16" gives the
    // four numbers.
    if (parts.size() != count) return std::nullopt;
    std::vector<int> numbers;
    for (const std::string& part : parts) {
        const std::optional<int> value = WholeInt(Trimmed(part));
        if (!value) return std::nullopt;
        numbers.push_back(*value);
    }
    return numbers;
}

// Prints width and height, not the far corner, so a message shows the rectangle as crop takes it:
// corners 8,8 and 24,24 read as 8,8,16,16.
std::string RectangleText(const Rect& area) {
    return Substitute("%1,%2,%3,%4", {area.left, area.top, area.width(), area.height()});
}

// A place left of or above the picture, such as "-8,-8" (as the pattern ^-\d+(,-?\d+)+$ has
// always read it: a line end after it allowed): a plain argument, though it starts with a dash.
bool IsNegativePlace(std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1);
    // Takes the digits off the front of text and tells whether there were any, so "-,8" and "-8,"
    // both fail.
    const auto digits = [&text] {
        std::size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
        text.remove_prefix(n);
        return n > 0;
    };
    if (!text.starts_with('-')) return false;
    text.remove_prefix(1);
    if (!digits()) return false;
    // For "-8,-8" the first 8 is already taken; the loop drops the comma and the dash, takes the
    // second 8 and counts 2. A lone "-8" stays at 1 and is refused, so it is still treated as an
    // option.
    int numbers = 1;
    while (text.starts_with(',')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) text.remove_prefix(1);
        if (!digits()) return false;
        ++numbers;
    }
    return text.empty() && numbers > 1;
}

// The numbers are checked here, once; whether the rectangle fits can only be told for each
// picture, so that test is left to the returned change.
PictureChange Crop(const std::vector<std::string>& own, RegionRun& run) {
    const std::optional<std::vector<int>> n = NumbersOf(own[0], 4);
    if (!n)
        throw UsageError{
            Substitute("crop takes X,Y,W,H, four whole numbers, not \"%1\"", {own[0]})};
    const int x = (*n)[0], y = (*n)[1], w = (*n)[2], h = (*n)[3];
    if (x < 0 || y < 0 || w < 1 || h < 1)
        throw UsageError{Substitute("crop %1: X and Y start at 0, W and H at 1", {own[0]})};
    // Within the largest picture any reader takes, so the corners cannot overflow.
    constexpr int kFar = 1 << 20;
    // With each number at most 1048576, x + w is at most 2097152, well within an int.
    if (x > kFar || y > kFar || w > kFar || h > kFar)
        throw UsageError{Substitute("crop %1 lies outside every picture", {own[0]})};
    // Right and bottom lie one past the last pixel: 8,8,16,16 becomes 8,8,24,24, which still fits
    // a picture 24 pixels wide.
    const Rect area{x, y, x + w, y + h};
    return [area, refused = run.argumentRefused](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        // Only the far edges need a test, since X and Y were found not negative and W and H at
        // least 1.
        if (area.right > picture.width() || area.bottom > picture.height()) {
            *refused = true;
            throw EditorError(Substitute("the rectangle %1 reaches outside the picture (%2x%3)",
                                         {RectangleText(area), picture.width(), picture.height()}));
        }
        return CropBitmap(picture, area);
    };
}

// The letter is taken in either case, so "H" works as "h". The change owns the picture it is
// given, flips it in place and returns it.
PictureChange Flip(const std::vector<std::string>& own, RegionRun&) {
    const std::string way = ToLowerAscii(own[0]);
    if (way != "h" && way != "v")
        throw UsageError{Substitute(
            "flip takes h (left and right) or v (top and bottom), not \"%1\"", {own[0]})};
    const bool horizontal = way == "h";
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

// The text must match exactly, so "090" and "-90" are refused. Each branch sets turn or throws, so
// the change never captures an unset value.
PictureChange Rotate(const std::vector<std::string>& own, RegionRun&) {
    Turn turn;
    if (own[0] == "90") {
        turn = Turn::Right;
    } else if (own[0] == "180") {
        turn = Turn::Half;
    } else if (own[0] == "270") {
        turn = Turn::Left;
    } else {
        throw UsageError{
            Substitute("rotate takes 90, 180 or 270 (degrees clockwise), not \"%1\"", {own[0]})};
    }
    return [turn](Bitmap picture) { return RotateBitmap(NeedsIndexed(std::move(picture)), turn); };
}

// The place and the --leave-out index are checked before SRC is read, so a mistake in them is
// reported without touching the file. Negative places pass, because a paste may start outside the
// picture.
PictureChange Paste(const std::vector<std::string>& own, RegionRun& run) {
    const std::optional<std::vector<int>> at = NumbersOf(own[1], 2);
    if (!at)
        throw UsageError{Substitute("paste takes X,Y, two whole numbers, not \"%1\"", {own[1]})};
    std::optional<int> leaveOut;
    if (run.parsed.isSet(run.options.leaveOut))
        leaveOut = ParseIndex(run.parsed.value(run.options.leaveOut), "--leave-out");
    // Read once for every input. A file that cannot be read ends the command (status 1).
    const auto source = std::make_shared<const Bitmap>(
        ReadPicture(own[0], PictureOptionsOf(run.parsed, run.options)).picture);
    const std::string sourceName = own[0];
    const int x = (*at)[0], y = (*at)[1];
    // Copies of this change share one constant source, so SRC is neither read again nor altered by
    // a picture.
    return [source, sourceName, x, y, leaveOut](Bitmap picture) {
        picture = NeedsIndexed(std::move(picture));
        // Indices may be copied as they are only when both palettes are equal, as the same index
        // then means the same colour.
        if (source->isIndexed() && source->palette() == picture.palette()) {
            BlitIndices(*source, picture, x, y, leaveOut);
            return picture;
        }
        // Another palette (or none): each colour takes its nearest entry of the picture's, never
        // one past its length nor its transparent entry.
        BlitIndices(MatchIntoPicture(*source, picture), picture, x, y, leaveOut);
        Print(stdout, sourceName + ": pasted by colour\n");
        return picture;
    };
}

// One command as data: the parser's options, the help text and the split between own arguments and
// files all come from its row.
struct RegionCommand {
    const char* name;
    // Must begin with the command's name and then its own arguments, each without a space inside,
    // because FirstWords counts spaces to cut this line.
    const char* usage;        // after "quarn-kiv "
    const char* description;  // the first lines of its --help
    int ownArguments;         // the arguments before the files
    bool leaveOut;            // takes --leave-out
    PictureChange (*change)(const std::vector<std::string>& own, RegionRun& run);
};

// Lookup, usage text and running all read this table, so a new command needs a row and its change
// function; the usage lists the rows in this order.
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

// The pointer leads into the constant table and stays valid; an unknown name gives null.
const RegionCommand* RegionCommandNamed(const std::string& name) {
    for (const RegionCommand& row : kRegionCommands)
        if (name == row.name) return &row;
    return nullptr;
}

// The first words of a usage line: the command and its own arguments ("paste SRC X,Y").
std::string_view FirstWords(std::string_view line, int words) {
    // For "paste SRC X,Y IN OUT" and 3 words, end goes 5, 9, 13, which leaves "paste SRC X,Y". The
    // added 1 steps past the space just found; without it the search would stop at the same space
    // again. A line with fewer words is returned whole.
    std::size_t end = 0;
    for (int i = 0; i < words && end != std::string_view::npos; ++i)
        end = line.find(' ', end + (i > 0 ? 1 : 0));
    return line.substr(0, end);
}

}  // namespace

bool IsRegionCommand(const std::string& name) {
    return RegionCommandNamed(name) != nullptr;
}

std::string RegionUsage() {
    std::string text;
    for (const RegionCommand& row : kRegionCommands)
        text += std::string("  quarn-kiv ") + row.usage + '\n';
    return text;
}

// The name must be one IsRegionCommand accepts, since the row is used without a null test.
int RunRegionCommand(const std::string& name, const std::vector<std::string>& arguments,
                     const Options& options) {
    const RegionCommand* row = RegionCommandNamed(name);
    std::vector<const Option*> allowed{&options.raw,    &options.palette, &options.paletteBits,
                                       &options.outDir, &options.jobs,    &options.force};
    if (row->leaveOut) allowed.push_back(&options.leaveOut);
    // Adds the folder form as a second usage line, such as "crop X,Y,W,H --out-dir DIR IN..."; the
    // 1 added to ownArguments counts the command's name.
    const std::string synopsis = std::string(row->usage) + "\n       quarn-kiv " +
                                 std::string(FirstWords(row->usage, row->ownArguments + 1)) +
                                 " --out-dir DIR IN...\n\n" + row->description;
    const std::optional<ParsedArguments> parsed =
        Parse(arguments, allowed, synopsis, options, IsNegativePlace);
    if (!parsed) return 0;
    const std::vector<std::string>& positional = parsed->positional();
    const auto ownCount = static_cast<std::size_t>(row->ownArguments);
    // The copy loop and the iterator arithmetic below rely on at least ownCount arguments being
    // there.
    if (positional.size() < ownCount)
        throw UsageError{Substitute("%1 needs more arguments: %2", {name, row->usage})};
    RegionRun run{*parsed, options};
    std::vector<std::string> own;
    for (std::size_t i = 0; i < ownCount; ++i) own.emplace_back(Trimmed(positional[i]));
    const PictureChange change = row->change(own, run);
    const std::vector<std::string> files(positional.begin() + ownCount, positional.end());
    std::vector<FileJob> jobs = FileJobsOf(files, *parsed, options, {});
    const int status = RunFileJobs(jobs, *parsed, options, change);
    // Only a run that already failed can turn into status 2; a run without failures keeps its 0.
    return status != 0 && *run.argumentRefused ? 2 : status;
}

}  // namespace quarn::cli
