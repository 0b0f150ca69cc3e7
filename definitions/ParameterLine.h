// One parameter line of a definition file made into the program's record: the
// one reading of a line that the model set-up and the simulated instrument share.
#pragma once

#include "definitions/Parameterclass.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// `fields` are the line's fields after "="; `choiceLists` maps a list name to
// its items (a name it lacks gives no choices). A line of fewer than ten fields
// is no parameter, nor is a line parameterLineProblem refuses. The record
// carries `key` as its name.
std::optional<Parameter> parameterFromLine(const std::string& key, const std::vector<std::string>& fields,
                                           const std::map<std::string, std::vector<std::string>>& choiceLists);

// Why a parameter line of ten or more fields cannot be a parameter: its
// registers do not lie within the device's 0..65535 (a larger number would
// wrap onto another parameter's register), or its size is more than one
// transfer carries. Empty when the line is sound or is no parameter at all.
std::string parameterLineProblem(const std::vector<std::string>& fields);
