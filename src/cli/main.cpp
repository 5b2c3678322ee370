// quarn-kiv: what the editor does with files, from a terminal or a script, with no display.

#include <string>
#include <vector>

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
    // The program stays in the C locale: loading the user's read a dozen files at every start (5
    // to 8 % of a one-file conversion), and the only words it gave were the system's error
    // messages, which SystemReason looks up in the user's language when one is needed. The
    // arguments are taken as the bytes they are: file names go back to the system as it spelled
    // them, and text is UTF-8.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return quarn::cli::RunCommandLine(arguments);
}
