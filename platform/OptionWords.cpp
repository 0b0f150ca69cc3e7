/*
 * Walks the argument words left to right through an OptionTable. Each word is the "--" end marker,
 * a plain word, a flag, or a value option whose value comes after '=' or from the next word. The
 * first word that cannot be taken stops the walk with a message. toInteger is a strict decimal
 * range check for setters to use.
 */
#include "platform/OptionWords.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

bool walkOptions(const std::vector<std::string>& words, const OptionTable& table, std::string& error)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string name = words[i];
        // After "--" every word is plain, also one that starts with '-'.
        if (table.plainWord && !optionsEnded && name == "--") {
            optionsEnded = true;
            continue;
        }
        if (table.plainWord && (optionsEnded || name.empty() || name[0] != '-' || name == "-")) {
            table.plainWord(name);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Only a word starting with "--" is split at '='; "-n=3" stays whole and is looked up as
        // it is.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        // A flag given as "--flag=x" is not taken as a flag; unless withValue also names it, the
        // whole word is an unknown option.
        if (const auto f = table.flags.find(name); f != table.flags.end() && !inlineValue) {
            *f->second = true;
            if (table.taken) table.taken(name);
            continue;
        }
        const auto s = table.withValue.find(name);
        if (s == table.withValue.end()) {
            error = "unknown option ";
            error += words[i];
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= words.size()) {
                error = name;
                error += " needs a value";
                return false;
            }
            // The next word is taken as the value even when it starts with '-', so "--offset -5"
            // works.
            value = words[++i];
        }
        if (!s->second(value)) {
            error = "bad value for ";
            error += name;
            error += ": ";
            error += value;
            return false;
        }
        if (table.taken) table.taken(name);
    }
    return true;
}

bool toInteger(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // errno catches overflow and *end catches trailing text such as "12x"; strtoll still accepts
    // leading whitespace and a '+' sign.
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    out = n;
    return true;
}

}  // namespace platform
