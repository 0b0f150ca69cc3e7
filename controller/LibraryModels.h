// The models the library folder holds, as a user picks one without a device or asks what the tool knows.
#pragma once

#include <string>
#include <vector>

struct LibraryModel {
    // What the model is called and asked for by (`new --model`).
    std::string id;
    // The definition files' name part (S482-P of S482-P_030700.cfg).
    std::string key;
    // Every firmware version its files serve, the newest first.
    std::vector<std::string> firmware;
    // The file's description of the instrument ("" when it has none).
    std::string description;
};

// By model name; each definition file is read once.
std::vector<LibraryModel> listLibraryModels();
