#include "cli/Completion.h"

#include "cli/CliOptions.h"

namespace cli {
namespace {

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

std::string bashCompletion(const std::vector<std::string>& commands)
{
    CliOptions unused;
    const platform::OptionTable table = optionTable(unused);
    std::vector<std::string> withValue;
    std::vector<std::string> flags;
    for (const auto& entry : table.withValue) withValue.push_back(entry.first);
    for (const auto& entry : table.flags) {
        if (entry.first.rfind("--", 0) == 0) flags.push_back(entry.first);  // the long names are enough to offer
    }
    return "# bash completion for setwright-cli, written by setwright-cli from its option table\n"
           "_setwright_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local commands='" + joined(commands) + "'\n"
           "    local with_value=' " + joined(withValue) + " '\n"
           "    local flags='" + joined(flags) + "'\n"
           "    COMPREPLY=()\n"
           "    # An option's value: files and folders (bash's default completion).\n"
           "    [[ $with_value == *\" $prev \"* ]] && return\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$with_value $flags\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    local i word\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        word=${COMP_WORDS[i]}\n"
           "        if [[ $word == -* ]]; then\n"
           "            [[ $with_value == *\" $word \"* ]] && ((i++))\n"
           "            continue\n"
           "        fi\n"
           "        return  # the command is given: its arguments are files\n"
           "    done\n"
           "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "}\n"
           "complete -o default -F _setwright_cli setwright-cli\n";
}

}  // namespace cli
