// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <set>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes `content` byte for byte, creating parent folders.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// The names in `folder`, for a test that a save left nothing of its own beside its target.
std::set<std::string> namesIn(const std::string& folder);

}  // namespace testsupport
