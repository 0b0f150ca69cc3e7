// One rule of a model's label file: attach a computed note (a formatted value or
// a unit) to the parameter named first in `ids`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ParamLabel {
public:
    ParamLabel(const std::string& name, const std::string& type, const std::vector<std::string>& ids,
               std::int32_t number)
        : name(name), type(type), ids(ids), number(number)
    {
    }

    std::string getType() const { return type; }
    std::vector<std::string> getIds() const { return ids; }
    std::int32_t getNumber() const { return number; }

    std::string name;
    std::string type;
    std::vector<std::string> ids;
    std::int32_t number;
};

// The label records of a label map (name -> fields), in name order. Entries with
// fewer than three fields are no rule; a name field that is exactly "0" is a
// placeholder and left out.
std::vector<ParamLabel> makeParamLabels(const std::map<std::string, std::vector<std::string>>& labels);
