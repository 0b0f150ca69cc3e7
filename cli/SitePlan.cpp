#include "cli/SitePlan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli {
namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> fields(const std::string& line, char separator)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, separator)) out.push_back(trimmed(field));
    if (!line.empty() && line.back() == separator) out.emplace_back();
    return out;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string csvField(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c == '\r' || c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

}  // namespace

std::string SiteLine::name() const
{
    std::string portPart;
    for (const char c : port) portPart += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '-';
    while (portPart.find("--") != std::string::npos) portPart.erase(portPart.find("--"), 1);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d", number);
    return std::string(prefix) + "-" + portPart + "-a" + std::to_string(address);
}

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
        ++number;
        const std::string line = trimmed(text);
        if (line.empty() || line[0] == '#') continue;
        const char separator = line.find(';') != std::string::npos ? ';' : ',';
        const std::vector<std::string> f = fields(line, separator);
        if (lower(f[0]) == "port") continue;
        const auto where = "The plan " + path + ", line " + std::to_string(number) + ": ";
        if (f.size() != 5) {
            error = where + "five fields are wanted (port, address, expected model or serial, configuration, action).";
            return false;
        }
        SiteLine site;
        site.number = number;
        site.port = f[0];
        const bool digits = !f[1].empty() && f[1].size() <= 3 && f[1].find_first_not_of("0123456789") == std::string::npos;
        site.address = digits ? std::stoi(f[1]) : 0;
        site.expect = f[2];
        site.config = f[3];
        site.action = lower(f[4]);
        if (site.port.empty()) {
            error = where + "the port is missing.";
            return false;
        }
        if (site.address < 1 || site.address > 247) {
            error = where + "the slave address must be 1 to 247.";
            return false;
        }
        if (site.action != "backup" && site.action != "write" && site.action != "write+verify" &&
            site.action != "logbooks") {
            error = where + "the action must be backup, write, write+verify or logbooks.";
            return false;
        }
        const bool writes = site.action == "write" || site.action == "write+verify";
        if (writes && site.config.empty()) {
            error = where + site.action + " needs a configuration file.";
            return false;
        }
        if (!site.config.empty() && std::filesystem::path(site.config).is_relative())
            site.config = (folder / site.config).string();
        lines.push_back(site);
    }
    if (lines.empty()) {
        error = "The plan " + path + " names no instrument.";
        return false;
    }
    return true;
}

std::string siteSummary(const std::vector<SiteLine>& lines, const std::vector<SiteOutcome>& outcomes)
{
    std::string out = "line;port;address;action;result;exit;seconds;files;message\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SiteLine& l = lines[i];
        const SiteOutcome& o = outcomes[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", o.seconds);
        out += std::to_string(l.number) + ";" + csvField(l.port) + ";" + std::to_string(l.address) + ";" + l.action +
               ";" + o.result + ";" + (o.exitStatus >= 0 ? std::to_string(o.exitStatus) : std::string()) + ";" +
               seconds + ";" + l.name() + ".*;" + csvField(o.message) + "\r\n";
    }
    return out;
}

std::map<int, SiteOutcome> finishedInSummary(const std::string& summaryText, const std::vector<SiteLine>& lines)
{
    std::map<int, SiteOutcome> done;
    std::stringstream in(summaryText);
    std::string text;
    while (std::getline(in, text)) {
        const std::vector<std::string> f = fields(trimmed(text), ';');
        if (f.size() < 6 || f[4] != "ok") continue;
        for (const SiteLine& l : lines) {
            if (std::to_string(l.number) == f[0] && l.port == f[1] && std::to_string(l.address) == f[2] &&
                l.action == f[3]) {
                SiteOutcome outcome;
                outcome.result = "ok";
                outcome.exitStatus = 0;
                outcome.message = "done in an earlier run";
                done[l.number] = outcome;
            }
        }
    }
    return done;
}

}  // namespace cli
