/*
 * Builds a bash completion script as one string from the option table the command line is read
 * with and from each command's help entry. The options that take a value, each command's own
 * options and the command words are placed into a fixed shell function. That function finds the
 * command as the first word that is neither an option nor an option's value. A word starting with
 * a dash completes from that command's options, and any other word completes from the command
 * words until a command is given. Option values and command arguments fall back to bash's file
 * completion through `complete -o default`.
 */
#include "cli/Completion.h"

#include "cli/CliOptions.h"
#include "cli/CommandHelp.h"

#include <algorithm>

namespace cli {
namespace {

// Space-separated, e.g. {"a", "b"} gives "a b"; an empty list gives "".
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

std::string bashCompletion(const std::vector<std::string>& commands)
{
    // The table is built against a throwaway CliOptions; only its option names are used here.
    CliOptions unused;
    const platform::OptionTable table = optionTable(unused);
    std::vector<std::string> withValue;
    // The script pads this list with spaces, so " --port " matches whole option names only.
    for (const auto& entry : table.withValue) withValue.push_back(entry.first);
    // Each command offers its own options, the conduct options and, when it talks to a device, the line's.
    std::string own;
    for (const CommandHelp& command : commandHelps()) {
        std::vector<std::string> names(command.options.begin(), command.options.end());
        // The options every command takes.
        for (const char* name : {"--help", "--yes", "--quiet", "--verbose"}) names.push_back(name);
        if (command.device) {
            const std::vector<std::string> line = lineOptionNames();
            names.insert(names.end(), line.begin(), line.end());
        }
        std::sort(names.begin(), names.end());
        // One entry of bash's associative array `own`, e.g. [read]='--help --out ...'.
        own += std::string("        [") + command.name + "]='" + joined(names) + "'\n";
    }
    // When the previous word takes a value, COMPREPLY stays empty and bash completes file names.
    return "# bash completion for setwright-cli, written by setwright-cli from its option tables\n"
           "_setwright_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local commands='" + joined(commands) + "'\n"
           "    local with_value=' " + joined(withValue) + " '\n"
           "    local -A own=(\n" + own + "    )\n"
           "    COMPREPLY=()\n"
           "    # An option's value: files and folders (bash's default completion).\n"
           "    [[ $with_value == *\" $prev \"* ]] && return\n"
           "    local i word command=\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ $word == -* ]]; then\n"
           "            [[ $with_value == *\" $word \"* ]] && ((i++))\n"
           "            continue\n"
           "        fi\n"
           "        command=$word\n"
           "        break\n"
           "    done\n"
           "    if [[ $cur == -* ]]; then\n"
           "        if [[ -n $command ]]; then\n"
           "            COMPREPLY=($(compgen -W \"${own[$command]}\" -- \"$cur\"))\n"
           "        else\n"
           "            COMPREPLY=($(compgen -W \"--help --version\" -- \"$cur\"))\n"
           "        fi\n"
           "        return\n"
           "    fi\n"
           "    # The command is given: its arguments are files.\n"
           "    [[ -n $command ]] && return\n"
           "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "}\n"
           "complete -o default -F _setwright_cli setwright-cli\n";
}

}  // namespace cli
