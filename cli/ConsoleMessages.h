// The message seam on a terminal: boxes become lines on stderr in the window's
// words; a question is answered by --yes, asked on the terminal, or refused
// when nobody can answer it (standard input is not a terminal).
#pragma once

#include "platform/MessageSeam.h"

namespace cli {

class ConsoleMessages : public platform::MessageHandler {
public:
    explicit ConsoleMessages(bool answerYes) : answerYes_(answerYes) {}

    platform::MessageAnswer show(const platform::Message& message) override;

    // A question was refused because nobody could answer it.
    bool refused() const { return refused_; }

private:
    bool answerYes_;
    bool refused_ = false;
};

// The box text as lines: CR LF and lone CRs become line feeds.
std::string consoleText(const std::string& text);

// Text that came from a device or a file, safe for a terminal: control
// characters (escape sequences among them) are shown as \xNN instead of acting.
// Line feeds stay when `keepLineFeeds`. Bytes that are no UTF-8 are shown as
// \xNN too, since a terminal would otherwise take them as controls of its own.
std::string printable(const std::string& text, bool keepLineFeeds = false);

// A text a file or a device holds (8 bits a character: UTF-8 where it is valid,
// else Latin-1, as the reports read it) for a terminal: its characters in
// UTF-8, each control character as \xNN of the byte the text holds.
std::string printableStored(const std::string& text);

}  // namespace cli
