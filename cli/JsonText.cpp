/*
 * Builds JSON by appending "key": value members to one string, each key and text quoted by
 * configtext::jsonString. str wraps the members in braces, and jsonList puts one object on each
 * line.
 */
#include "cli/JsonText.h"

#include "controller/ConfigurationText.h"

namespace cli {

JsonObject& JsonObject::text(const std::string& key, const std::string& value)
{
    // A comma goes before every member but the first; duplicate keys are appended just as given.
    members_ += (members_.empty() ? "" : ", ") + configtext::jsonString(key) + ": " + configtext::jsonString(value);
    return *this;
}

JsonObject& JsonObject::number(const std::string& key, long long value)
{
    members_ += (members_.empty() ? "" : ", ") + configtext::jsonString(key) + ": " + std::to_string(value);
    return *this;
}

JsonObject& JsonObject::texts(const std::string& key, const std::vector<std::string>& values)
{
    std::string list;
    for (const std::string& value : values) list += (list.empty() ? "" : ", ") + configtext::jsonString(value);
    members_ += (members_.empty() ? "" : ", ") + configtext::jsonString(key) + ": [" + list + "]";
    return *this;
}

std::string JsonObject::str() const { return "{" + members_ + "}"; }

std::string jsonList(const std::vector<JsonObject>& objects)
{
    // An empty list stays on one line as "[]".
    if (objects.empty()) return "[]\n";
    std::string text = "[\n";
    for (std::size_t i = 0; i < objects.size(); ++i) text += "  " + objects[i].str() + (i + 1 < objects.size() ? ",\n" : "\n");
    return text + "]\n";
}

}  // namespace cli
