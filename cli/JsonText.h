// The --json output of the commands: objects of named texts, numbers and lists, and a list of such objects,
// all UTF-8 with control characters escaped as JSON escapes them.
#pragma once

#include <string>
#include <vector>

namespace cli {

class JsonObject {
public:
    JsonObject& text(const std::string& key, const std::string& value);
    JsonObject& number(const std::string& key, long long value);
    JsonObject& texts(const std::string& key, const std::vector<std::string>& values);
    // {"key": value, ...} on one line.
    std::string str() const;

private:
    std::string members_;
};

// The objects as a JSON list, one object a line, with the closing line end.
std::string jsonList(const std::vector<JsonObject>& objects);

}  // namespace cli
