// quarn-kiv: what the editor does with files, from a terminal or a script, with no display.

#include <QString>
#include <QStringList>
#include <clocale>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cli/commands.h"

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
    // A batch takes and frees the same few hundred kilobytes for every file (the file's bytes, the
    // picture, the encoded output). By default the allocator hands the freed top of the heap back
    // to the system each time and faults it in again for the next file, which cost a third of a
    // small picture's time; up to this much stays with the process instead.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // No application object: the tool has no event loop, and setting one up (its event
    // dispatcher and the library behind it) took about 3 ms, a sixth of a one-file conversion.
    // What it did for us is done here: the user's locale (the system's error messages) and the
    // arguments decoded as the locale's text.
    std::setlocale(LC_ALL, "");
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return quarn::cli::RunCommandLine(arguments);
}
