#include "cli/ConsoleMessages.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace cli {

std::string consoleText(const std::string& text)
{
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines;
}

platform::MessageAnswer ConsoleMessages::show(const platform::Message& message)
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    const std::string title = message.title.empty() ? std::string() : message.title + ": ";
    std::fprintf(stderr, "%s%s\n", title.c_str(), consoleText(message.text).c_str());
    if (message.buttons == MessageButtons::Ok) {
        std::fflush(stderr);
        return MessageAnswer::Ok;
    }
    const MessageAnswer yes = message.buttons == MessageButtons::OkCancel ? MessageAnswer::Ok : MessageAnswer::Yes;
    const MessageAnswer no = message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    if (answerYes_) {
        std::fputs("(yes: --yes was given)\n", stderr);
        std::fflush(stderr);
        return yes;
    }
    if (!::isatty(STDIN_FILENO)) {
        std::fputs("Refused: nobody can answer this question; give --yes to answer it with yes.\n", stderr);
        std::fflush(stderr);
        refused_ = true;
        return no;
    }
    std::fputs("Answer [y/N]: ", stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return no;
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes") return yes;
    refused_ = true;
    return no;
}

}  // namespace cli
