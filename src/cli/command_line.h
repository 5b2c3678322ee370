#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parser.h"
#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "core/bitmap.h"

namespace quarn::cli {

// What every command of quarn-kiv shares: its options, the parse, the files a command writes and
// the run over them.

// Writes text as it is (UTF-8) to stream.
void Print(std::FILE* stream, std::string_view text);

// Every option any command takes; each command says which of them it allows.
struct Options {
    Option raw{{"raw"}, "Raw pictures laid out as WxH[+HEADER][,pad=N].", "layout"};
    Option palette{
        {"palette"},
        "The palette of raw pictures: FILE, FILE@OFFSET or FILE#K (the K-th of several).",
        "file"};
    Option paletteBits{{"palette-bits"}, "Read the palette as 6-bit or 8-bit (6|8).", "bits"};
    Option to{{"to"}, "The format of the outputs (kiv raw bmp pcx png gif jpg).", "format"};
    Option outDir{{"out-dir"}, "Write every input under DIR with its own name.", "dir"};
    Option jobs{{"j", "jobs"}, "Files converted at once (default: cores).", "n"};
    Option force{{"force"}, "Replace outputs that exist."};
    Option keepIndices{{"keep-indices"}, "Move the colours only: pixels keep their indices."};
    Option matchPalette{
        {"match-palette"}, "Bring the picture into the palette FILE[@OFFSET|#K].", "file"};
    Option dither{{"dither"}, "With --match-palette: none or fs (Floyd-Steinberg).", "mode"};
    Option avoid{{"avoid"}, "With --match-palette: entries never used, e.g. 0,240-255.", "list"};
    Option transparent{
        {"transparent"}, "Write entry INDEX as the transparent one (PNG and GIF).", "index"};
    Option leaveOut{{"leave-out"},
                    "Paste: leave out the pasted pixels of entry INDEX of IN's palette.",
                    "index"};
    // slice and join.
    Option tile{{"tile"},
                "The cells: WxH[+X+Y][,gap=N] (size, first cell's top-left pixel, "
                "pixels between cells).",
                "cells"};
    Option cellFolder{{"out-dir"}, "The folder the cells are written in.", "dir"};
    Option skipEmpty{{"skip-empty"}, "Leave out cells whose pixels are all one index."};
    Option columns{{"columns"}, "Pictures in a row of the sheet.", "n"};
    Option gap{{"gap"}, "Pixels between neighbouring pictures (default 0).", "n"};
    Option background{
        {"background"}, "The index of the gaps and of a short last row (default 0).", "index"};
    Option matchFirstPalette{
        {"match-palette"},
        "Bring a picture of another palette into the first picture's palette instead of refusing "
        "it."};
    Option help{{"h", "help"}, "This help."};
};

// Parses arguments for one command allowing the given options (and --help); an argument for
// which isPlain is true is never an option. With --help, prints the command's synopsis and
// options and returns nothing. Throws UsageError for a wrong command line.
std::optional<ParsedArguments> Parse(const std::vector<std::string>& arguments,
                                     const std::vector<const Option*>& allowed,
                                     const std::string& synopsis, const Options& options,
                                     const std::function<bool(std::string_view)>& isPlain = {});

// A palette index 0 to 255 given as `what`; anything else is a usage error.
int ParseIndex(std::string_view text, const char* what);

// The options of the pictures' own reading and writing (--raw, --palette, --palette-bits).
PictureOptions PictureOptionsOf(const ParsedArguments& parsed, const Options& options);

// The files of a command that writes: IN OUT, or with --out-dir every input under DIR with the
// extension ext (its own when empty); planned (PlanOutputs) under --force.
std::vector<FileJob> FileJobsOf(const std::vector<std::string>& files,
                                const ParsedArguments& parsed, const Options& options,
                                const std::string& ext);

// Reads each input, changes its picture with transform and writes it; with --out-dir on up to
// -j files at once. Returns the command's exit status (0 or 1).
int RunFileJobs(std::vector<FileJob>& jobs, const ParsedArguments& parsed, const Options& options,
                const std::function<Bitmap(Bitmap)>& transform);

// The extension --to names ("png", ".PNG" -> "png"); a usage error when it names no picture
// format.
std::string ExtensionOfTo(const std::string& given);

// The picture itself when it is palette-indexed; throws EditorError otherwise.
Bitmap NeedsIndexed(Bitmap picture);

}  // namespace quarn::cli
