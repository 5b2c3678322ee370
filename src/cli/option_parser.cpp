/*
 * Turns an argument list into a ParsedArguments in one pass. ParseArguments makes one record per
 * known option, fills the records and the plain arguments as it goes, and throws only after the
 * loop, a value error ahead of unknown names. Later lookups go through find, which compares names,
 * so the Option asked for need not be the object that was parsed. The records keep pointers to the
 * known options, which must therefore outlive the result.
 */
#include "cli/option_parser.h"

#include <algorithm>
#include <cstddef>

#include "core/text.h"

namespace quarn::cli {

namespace {

bool HasName(const Option& option, std::string_view name) {
    return std::find(option.names.begin(), option.names.end(), name) != option.names.end();
}

}  // namespace

// An option that shares no name with a known one gives null, which isSet reports as false and
// value as an empty string.
const ParsedArguments::Found* ParsedArguments::find(const Option& option) const {
    for (const std::string& name : option.names)
        for (const Found& found : known_)
            if (HasName(*found.option, name)) return &found;
    return nullptr;
}

bool ParsedArguments::isSet(const Option& option) const {
    const Found* found = find(option);
    return found && found->times > 0;
}

std::string ParsedArguments::value(const Option& option) const {
    const Found* found = find(option);
    return found && !found->values.empty() ? found->values.back() : std::string();
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<const Option*>& known,
                               const std::function<bool(std::string_view)>& isPlain) {
    ParsedArguments parsed;
    for (const Option* option : known) parsed.known_.push_back({option, 0, {}});
    const auto named = [&](std::string_view name) -> ParsedArguments::Found* {
        for (ParsedArguments::Found& found : parsed.known_)
            if (HasName(*found.option, name)) return &found;
        return nullptr;
    };

    // Only the last of these messages is told, as only one fits on the line.
    std::string valueError;
    std::vector<std::string> unknown;
    bool onlyPlain = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size check makes a lone "-" plain and guarantees that argument[1] exists below.
        const bool dashed = argument.size() > 1 && argument[0] == '-';
        if (onlyPlain || !dashed || (isPlain && isPlain(argument))) {
            parsed.positional_.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyPlain = true;
            continue;
        }
        const std::size_t nameStart = argument[1] == '-' ? 2 : 1;
        const std::size_t equals = argument.find('=');
        // For "--to=png" nameStart is 2 and equals is 4, so the name is the two characters "to".
        const std::string name = argument.substr(
            nameStart, equals == std::string::npos ? std::string::npos : equals - nameStart);
        ParsedArguments::Found* found = named(name);
        if (!found) {
            // Whether an unknown option takes a value can't be told, so the argument after it is
            // read on its own.
            unknown.push_back(name);
            continue;
        }
        ++found->times;
        if (found->option->takesValue()) {
            if (equals != std::string::npos) {
                // "--to=" stores an empty value and is no error; isSet tells it from an option not
                // given.
                found->values.push_back(argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // Moving i on keeps the loop from reading the value again as an option or as "--".
                found->values.push_back(arguments[++i]);
            } else {
                valueError = Substitute("Missing value after '%1'.", {argument});
            }
        } else if (equals != std::string::npos) {
            valueError = Substitute("Unexpected value after '%1'.",
                                    {std::string_view(argument).substr(0, equals)});
        }
    }
    if (!valueError.empty()) throw UsageError{valueError};
    if (unknown.size() == 1) throw UsageError{Substitute("Unknown option '%1'.", {unknown[0]})};
    if (unknown.size() > 1)
        throw UsageError{Substitute("Unknown options: %1.", {Join(unknown, ", ")})};
    return parsed;
}

}  // namespace quarn::cli
