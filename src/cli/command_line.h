#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

#include "cli/output_plan.h"
#include "cli/picture_io.h"
#include "core/bitmap.h"

namespace quarn::cli {

// What every command of quarn-kiv shares: its options, the parse, the files a command writes and
// the run over them.

// A wrong command line: the message, then exit status 2.
struct UsageError {
    QString message;
};

void Print(std::FILE* stream, const QString& text);

// Every option any command takes; each command says which of them it allows.
struct Options {
    QCommandLineOption raw{"raw", "Raw pictures laid out as WxH[+HEADER][,pad=N].", "layout"};
    QCommandLineOption palette{
        "palette",
        "The palette of raw pictures: FILE, FILE@OFFSET or FILE#K (the K-th of several).", "file"};
    QCommandLineOption paletteBits{"palette-bits", "Read the palette as 6-bit or 8-bit (6|8).",
                                   "bits"};
    QCommandLineOption to{"to", "The format of the outputs (kiv raw bmp pcx png gif jpg).",
                          "format"};
    QCommandLineOption outDir{"out-dir", "Write every input under DIR with its own name.", "dir"};
    QCommandLineOption jobs{QStringList{"j", "jobs"}, "Files converted at once (default: cores).",
                            "n"};
    QCommandLineOption force{"force", "Replace outputs that exist."};
    QCommandLineOption keepIndices{"keep-indices",
                                   "Move the colours only: pixels keep their indices."};
    QCommandLineOption matchPalette{"match-palette",
                                    "Bring the picture into the palette FILE[@OFFSET|#K].", "file"};
    QCommandLineOption dither{"dither", "With --match-palette: none or fs (Floyd-Steinberg).",
                              "mode"};
    QCommandLineOption avoid{"avoid", "With --match-palette: entries never used, e.g. 0,240-255.",
                             "list"};
    QCommandLineOption transparent{
        "transparent", "Write entry INDEX as the transparent one (PNG and GIF).", "index"};
    QCommandLineOption leaveOut{
        "leave-out", "Paste: leave out the pasted pixels of entry INDEX of IN's palette.", "index"};
    // slice and join.
    QCommandLineOption tile{"tile",
                            "The cells: WxH[+X+Y][,gap=N] (size, first cell's top-left pixel, "
                            "pixels between cells).",
                            "cells"};
    QCommandLineOption cellFolder{"out-dir", "The folder the cells are written in.", "dir"};
    QCommandLineOption skipEmpty{"skip-empty", "Leave out cells whose pixels are all one index."};
    QCommandLineOption columns{"columns", "Pictures in a row of the sheet.", "n"};
    QCommandLineOption gap{"gap", "Pixels between neighbouring pictures (default 0).", "n"};
    QCommandLineOption background{
        "background", "The index of the gaps and of a short last row (default 0).", "index"};
    QCommandLineOption matchFirstPalette{
        "match-palette",
        "Bring a picture of another palette into the first picture's palette instead of refusing "
        "it."};
    QCommandLineOption help{QStringList{"h", "help"}, "This help."};
};

// Parses arguments for one command allowing the given options; returns the positional arguments.
// With --help, prints the command's synopsis and options, sets helpShown and returns nothing.
QStringList Parse(QCommandLineParser& parser, const QStringList& arguments,
                  const std::vector<const QCommandLineOption*>& allowed, const QString& synopsis,
                  const Options& options, bool& helpShown);

// A palette index 0 to 255 given as `what`; anything else is a usage error.
int ParseIndex(const QString& text, const char* what);

// The options of the pictures' own reading and writing (--raw, --palette, --palette-bits).
PictureOptions PictureOptionsOf(const QCommandLineParser& parser, const Options& options);

// The files of a command that writes: IN OUT, or with --out-dir every input under DIR with the
// extension ext (its own when empty); planned (PlanOutputs) under --force.
std::vector<FileJob> FileJobsOf(const QStringList& files, const QCommandLineParser& parser,
                                const Options& options, const QString& ext);

// Reads each input, changes its picture with transform and writes it; with --out-dir on up to
// -j files at once. Returns the command's exit status (0 or 1).
int RunFileJobs(std::vector<FileJob>& jobs, const QCommandLineParser& parser,
                const Options& options, const std::function<Bitmap(Bitmap)>& transform);

// The extension --to names ("png", ".PNG" -> "png"); a usage error when it names no picture
// format.
QString ExtensionOfTo(const QString& given);

// The picture itself when it is palette-indexed; throws EditorError otherwise.
Bitmap NeedsIndexed(Bitmap picture);

}  // namespace quarn::cli
