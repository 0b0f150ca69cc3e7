/*
 * Shows texts from boxes, files and devices on a terminal without letting them act on it, and
 * answers message boxes there. printable walks a text by UTF-8 sequences (utf8Length) and escapes
 * controls and invalid bytes as \xNN. printableStored first converts stored text with
 * storedtext::utf8Text. show prints the title and text through consoleText and printable, then
 * settles a question and keeps any refusal in refused_.
 */
#include "cli/ConsoleMessages.h"

#include "controller/StoredText.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace cli {

// Example: "a\r\nb\r" gives "a\nb": the CR LF pair becomes one line feed, the lone CR another, and
// trailing line feeds are dropped.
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

namespace {

// The length of the UTF-8 sequence at `text[i]`, 0 when there is none.
std::size_t utf8Length(const std::string& text, std::size_t i, std::uint32_t& codePoint)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The top bits of the lead byte give the length: 0xC3 starts with 110, so 2. A continuation
    // byte (10xxxxxx) or a byte of 0xF8 and up gives 0.
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // (0x7F >> length) keeps the payload bits of the lead byte. For C3 A9: 0xC3 & 0x1F = 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    static const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms (C0 80 decodes to 0, which is under 0x80), values past U+10FFFF and UTF-16
    // surrogates all count as no sequence.
    if (codePoint < shortest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) return 0;
    return length;
}

bool isControl(std::uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

std::string hexEscape(unsigned char byte)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    return escape;
}

}  // namespace

std::string printable(const std::string& text, bool keepLineFeeds)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = utf8Length(text, i, codePoint);
        if (length == 0) {
            // A byte that starts no valid sequence is escaped on its own, and the scan goes on at
            // the next byte.
            shown += hexEscape(static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (isControl(codePoint) && !(keepLineFeeds && codePoint == '\n')) {
            // Each byte of a control is escaped: U+009B, stored as C2 9B, shows as \xC2\x9B.
            for (std::size_t k = 0; k < length; ++k) shown += hexEscape(static_cast<unsigned char>(text[i + k]));
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

std::string printableStored(const std::string& text)
{
    const std::string utf8 = storedtext::utf8Text(text);
    // Text that is already valid UTF-8 comes back unchanged from the conversion and takes
    // printable's path.
    if (utf8 == text) return printable(text);
    // Read as Latin-1, each character is one byte of the text: a control shows as that byte.
    std::string shown;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = utf8Length(utf8, i, codePoint);
        if (isControl(codePoint)) shown += hexEscape(static_cast<unsigned char>(codePoint));
        else shown.append(utf8, i, length);
        i += length;
    }
    return shown;
}

platform::MessageAnswer ConsoleMessages::show(const platform::Message& message)
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    const std::string title = message.title.empty() ? std::string() : message.title + ": ";
    std::fprintf(stderr, "%s\n", printable(title + consoleText(message.text), true).c_str());
    if (message.buttons == MessageButtons::Ok) {
        std::fflush(stderr);
        return MessageAnswer::Ok;
    }
    // OkCancel answers Ok or Cancel, YesNo answers Yes or No, and any other button set answers Yes
    // or Cancel.
    const MessageAnswer yes = message.buttons == MessageButtons::OkCancel ? MessageAnswer::Ok : MessageAnswer::Yes;
    const MessageAnswer no = message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    if (answerYes_) {
        std::fputs("(yes: --yes was given)\n", stderr);
        std::fflush(stderr);
        return yes;
    }
    // Standard input that is no terminal cannot be asked, so the question is refused and refused()
    // reports it.
    if (!::isatty(STDIN_FILENO)) {
        std::fputs("Refused: nobody can answer this question; give --yes to answer it with yes.\n", stderr);
        std::fflush(stderr);
        refused_ = true;
        return no;
    }
    std::fputs("Answer [y/N]: ", stderr);
    std::fflush(stderr);
    std::string answer;
    // End of input answers no without marking a refusal.
    if (!std::getline(std::cin, answer)) return no;
    // Only these five spellings say yes; empty input and anything else refuse.
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes") return yes;
    refused_ = true;
    return no;
}

}  // namespace cli
