#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::cli {

// The options of one command line, read the way quarn-kiv has always read them (scripts and the
// bash completion rely on it):
//  - "--name" and "-name" are the same option: a single dash starts a long name too, so "-j" is
//    the option j and "-j4" is an unknown option "j4", not -j with the value 4;
//  - an option that takes a value takes it after "=" ("--to=png", "-j=4") or as the next argument,
//    whatever that argument looks like ("--palette --" names the file "--");
//  - options may stand anywhere, before, between or after the plain arguments;
//  - "--" alone ends the options: every argument after it is a plain one;
//  - "-" alone is a plain argument (the usual name of standard input);
//  - an option given twice is set, and its value is the last one given.
// A wrong command line throws UsageError with one of these messages (the first that applies):
//   "Missing value after '--raw'."          the last option that needed a value had none;
//   "Unexpected value after '--force'."     the last flag given "=..." (the text before "=");
//   "Unknown option 'x'."                   one unknown name (without its dashes);
//   "Unknown options: x, y."                several, in the order given.
// The whole command line is read before any of them is thrown.

// A wrong command line: the message, then exit status 2.
struct UsageError {
    std::string message;
};

// One option a command may take: its names (one letter, or a word), the line --help shows for
// it, and the name of its value (empty for a flag, which takes none).
struct Option {
    std::vector<std::string> names;
    std::string description;
    std::string valueName = {};

    bool takesValue() const { return !valueName.empty(); }
};

// What a command line gave: the options set, their values, and the plain arguments in order.
class ParsedArguments {
public:
    // Whether the option was given, under any of its names.
    bool isSet(const Option& option) const;
    // The option's last value; empty when it was not given (or takes no value).
    std::string value(const Option& option) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    friend ParsedArguments ParseArguments(const std::vector<std::string>&,
                                          const std::vector<const Option*>&,
                                          const std::function<bool(std::string_view)>&);
    struct Found {
        const Option* option;
        int times = 0;
        std::vector<std::string> values;
    };
    const Found* find(const Option& option) const;

    std::vector<Found> known_;
    std::vector<std::string> positional_;
};

// Reads arguments (without the program's or the command's name) against the options known; an
// option is known by its names, so two Options of one name are the same option. An argument for
// which isPlain is true is a plain argument even where it starts with a dash (a place such as
// "-8,-8"), unless an option takes it as its value. Throws UsageError as described above.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<const Option*>& known,
                               const std::function<bool(std::string_view)>& isPlain = {});

}  // namespace quarn::cli
