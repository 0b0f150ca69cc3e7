/*
 * Turns named label lines into ParamLabel records. Lines of fewer than three fields are skipped.
 */
#include "definitions/Paramlabelclass.h"

#include "definitions/Stringhelperclass.h"

std::vector<ParamLabel> makeParamLabels(const std::map<std::string, std::vector<std::string>>& labels)
{
    std::vector<ParamLabel> records;
    for (const auto& [name, fields] : labels) {
        if (fields.size() < 3) continue;
        std::vector<std::string> ids;
        // Fields from the third on are ids, with "0" entries dropped. For example,
        // {"x","2","a","0","b"} gives the ids a and b.
        for (auto field = fields.begin() + 2; field != fields.end(); ++field)
            if (*field != "0") ids.push_back(*field);
        records.emplace_back(name, fields[0], ids, stringhelper::textToLong(fields[1]));
    }
    return records;
}
