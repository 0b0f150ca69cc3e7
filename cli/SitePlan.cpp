/*
 * Reads a site plan file into SiteLine records, one per instrument, and writes and reads back the
 * run summary that --resume uses. readSitePlan walks the file line by line and splits each line
 * with planFields. It then hands the five fields to readSiteFields, which checks them and fills a
 * SiteLine. siteSummary writes one ';' row per plan line, and its files column comes from
 * SiteLine::name. finishedInSummary reads such rows back and matches them against the current
 * plan's lines.
 */
#include "cli/SitePlan.h"

#include "platform/CsvFields.h"
#include "platform/OptionWords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli {
namespace {

// Strips spaces, tabs and CR from both ends, so a CRLF file's trailing '\r' goes too; a line of
// blanks gives an empty string.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The summary: every row one line (--resume reads it line by line), so a line end in a message becomes a space.
const csv::Style kSummaryStyle{.separator = ';', .lineEndsAsSpaces = true};

// A plan line's fields, spaces around a field dropped and a quoted field taken as
// it stands: separated by ';' when one stands outside quotes, else by ','.
csv::Fields planFields(const std::string& line)
{
    // ';' wins only if it splits the line into more than one field, so "COM5,1,,a.kvc,write" gives
    // one field here and is split by ','.
    const csv::Fields bySemicolon = csv::fields(line, csv::Style{.separator = ';', .trimBlanks = true});
    if (bySemicolon.fields.size() > 1) return bySemicolon;
    return csv::fields(line, csv::Style{.separator = ',', .trimBlanks = true});
}

std::string lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7f.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Longest port name and expected text taken: the port also names the instrument's files.
constexpr std::size_t kLongestPort = 200;
constexpr std::size_t kLongestExpected = 64;

bool hasControlCharacter(const std::string& text)
{
    // Tabs count as control characters too, as does DEL (0x7f).
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// The fields of one plan line into `site`; false with the field and the reason.
bool readSiteFields(const std::vector<std::string>& f, const std::filesystem::path& folder, SiteLine& site,
                    std::string& reason)
{
    // The order follows the plan's five columns; the caller has already checked there are exactly
    // five, so names[i] stays in range.
    static const char* names[] = {"port", "address", "expected model or serial", "configuration", "action"};
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (hasControlCharacter(f[i])) {
            reason = "field " + std::to_string(i + 1) + " (" + names[i] + ") holds a control character.";
            return false;
        }
    }
    site.port = f[0];
    if (site.port.empty()) {
        reason = "field 1 (port): the port is missing.";
        return false;
    }
    if (site.port.size() > kLongestPort) {
        reason = "field 1 (port): the port is longer than " + std::to_string(kLongestPort) + " characters.";
        return false;
    }
    long long address = 0;
    // Both the range and a digits-only check must pass, so any non-digit character is refused even
    // when the value would be in range.
    if (!platform::toInteger(f[1], 1, 247, address) || f[1].find_first_not_of("0123456789") != std::string::npos) {
        reason = "field 2 (address): the slave address must be 1 to 247.";
        return false;
    }
    site.address = static_cast<int>(address);
    site.expect = f[2];
    if (site.expect.size() > kLongestExpected) {
        reason = "field 3 (expected model or serial) is longer than " + std::to_string(kLongestExpected) + " characters.";
        return false;
    }
    // An all-digit expectation is a serial number; "12345" sets expectedSerial to 12345, while
    // text such as "AB12" stays only in expect.
    if (!site.expect.empty() && site.expect.find_first_not_of("0123456789") == std::string::npos) {
        long long serial = 0;
        if (!platform::toInteger(site.expect, 0, kLargestSerial, serial)) {
            reason = "field 3 (expected serial number) must be 0 to " + std::to_string(kLargestSerial) + ".";
            return false;
        }
        site.expectedSerial = serial;
    }
    site.action = lower(f[4]);
    if (site.action != "backup" && !writesConfiguration(site.action) && site.action != "logbooks") {
        reason = "field 5 (action): the action must be backup, write, write+verify, write-changed or logbooks.";
        return false;
    }
    const bool writes = writesConfiguration(site.action);
    // Backup and logbooks may leave the configuration empty; the writing actions may not.
    if (writes && f[3].empty()) {
        reason = "field 4 (configuration): " + site.action + " needs a configuration file.";
        return false;
    }
    if (!f[3].empty()) {
        // Always with a folder in front: a name like "-x.kvc" is never taken for an option.
        std::filesystem::path config(f[3]);
        // A plan at "site/plan.csv" with "a.kvc" gives "site/a.kvc"; a plan in the current folder
        // has an empty parent path and gives "./a.kvc".
        if (config.is_relative()) config = folder.empty() ? std::filesystem::path(".") / config : folder / config;
        site.config = config.string();
    }
    return true;
}

}  // namespace

std::string SiteLine::name() const
{
    std::string portPart;
    for (const char c : port) portPart += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '-';
    while (portPart.find("--") != std::string::npos) portPart.erase(portPart.find("--"), 1);
    char prefix[16];
    // Pads to three digits; a line number above 999 just makes the prefix longer.
    std::snprintf(prefix, sizeof prefix, "%03d", number);
    return std::string(prefix) + "-" + portPart + "-a" + std::to_string(address);
}

bool writesConfiguration(const std::string& action)
{
    return action == "write" || action == "write+verify" || action == "write-changed";
}

// Sites are appended to `lines`, which is not cleared first, so on failure the sites read before
// the bad line are already in it.
bool readSitePlan(const std::string& path, std::vector<SiteLine>& lines, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Unable to read the plan " + path + ".";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Every physical line is counted, comments and blanks included, so the number matches the
        // line in the file.
        ++number;
        const std::string line = trimmed(text);
        if (line.empty() || line[0] == '#') continue;
        const csv::Fields read = planFields(line);
        const std::vector<std::string>& f = read.fields;
        // The header test runs before the quote check: any line whose first field is "port", in
        // any case, is skipped.
        if (lower(f[0]) == "port") continue;
        const auto where = "The plan " + path + ", line " + std::to_string(number) + ": ";
        if (read.quoteOpen) {
            error = where + "a quote is not closed.";
            return false;
        }
        if (f.size() != 5) {
            error = where + "five fields are wanted (port, address, expected model or serial, configuration, action).";
            return false;
        }
        SiteLine site;
        site.number = number;
        std::string reason;
        if (!readSiteFields(f, folder, site, reason)) {
            error = where + reason;
            return false;
        }
        lines.push_back(site);
    }
    if (lines.empty()) {
        error = "The plan " + path + " names no instrument.";
        return false;
    }
    return true;
}

// `outcomes` is read by the same index as `lines` and must be at least as long.
std::string siteSummary(const std::vector<SiteLine>& lines, const std::vector<SiteOutcome>& outcomes)
{
    std::string out =
        csv::line({"line", "port", "address", "action", "result", "exit", "seconds", "files", "message"}, kSummaryStyle);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SiteLine& l = lines[i];
        const SiteOutcome& o = outcomes[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", o.seconds);
        out += csv::line({std::to_string(l.number), l.port, std::to_string(l.address), l.action, o.result,
                          o.exitStatus >= 0 ? std::to_string(o.exitStatus) : std::string(), seconds, l.name() + ".*",
                          o.message},
                         kSummaryStyle);
    }
    return out;
}

// A row counts only when its result is "ok" and its line number, port, address and action all
// equal a current plan line. Changing any of these in the plan makes that line run again. The
// header row never matches, because its result field reads "result".
std::map<int, SiteOutcome> finishedInSummary(const std::string& summaryText, const std::vector<SiteLine>& lines)
{
    std::map<int, SiteOutcome> done;
    std::stringstream in(summaryText);
    std::string text;
    while (std::getline(in, text)) {
        const std::vector<std::string> f = csv::fields(trimmed(text), kSummaryStyle).fields;
        if (f.size() < 6 || f[4] != "ok") continue;
        for (const SiteLine& l : lines) {
            if (std::to_string(l.number) == f[0] && l.port == f[1] && std::to_string(l.address) == f[2] &&
                l.action == f[3]) {
                SiteOutcome outcome;
                outcome.result = "ok";
                outcome.exitStatus = 0;
                outcome.message = "done in an earlier run";
                // A repeated row for the same line overwrites the same entry, and seconds stays 0.
                done[l.number] = outcome;
            }
        }
    }
    return done;
}

}  // namespace cli
