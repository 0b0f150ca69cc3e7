// Walks a command line's words against a table of options: "--name value",
// "--name=value" and bare flags. The command-line front end and the
// simulated instrument share it, so that both read their words alike.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Takes an option's value; false when the value is not acceptable.
using OptionSetter = std::function<bool(const std::string&)>;

struct OptionTable {
    std::map<std::string, OptionSetter> withValue;
    std::map<std::string, bool*> flags;
    // Takes words that are not options (no leading '-', or a lone "-").
    // Without it such a word is an unknown option.
    std::function<void(const std::string&)> plainWord;
    // Told the name of every option taken, as the table names it (for a caller that checks which were given).
    std::function<void(const std::string&)> taken;
};

// Sets what the words ask for, in order. On the first word it cannot take it
// stops with `error` saying which word and why, and returns false.
bool walkOptions(const std::vector<std::string>& words, const OptionTable& table, std::string& error);

// A whole decimal number within [low, high]; nothing else is taken.
bool toInteger(const std::string& text, long long low, long long high, long long& out);

}  // namespace platform
