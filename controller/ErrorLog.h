// The error log of one read, write or command: the first failed transfer
// claims a file of its own and writes the header, each failure then adds its
// line. A log that cannot be written does not stop the operation; its first
// reason is kept until the operation is done and tells the user once.
#pragma once

#include <cstdint>
#include <string>

namespace controller {

class ErrorLog {
public:
    // What the header names: the device's definition and the program's version.
    struct Header {
        std::string definitionKey;
        std::string versionText;
    };

    // A new operation: its first failure starts a log of its own.
    void startOperation() { started_ = false; }
    bool started() const { return started_; }
    // `logPath` is the name the operation would like; another run of the
    // program may have taken it in the same second.
    void record(const std::string& logPath, const Header& header, const std::string& parameterText,
                std::int32_t value, const std::string& exceptionText);
    // The file name the running operation's log took, or `logFileName` while it has none.
    std::string fileName(const std::string& logFileName) const;
    // Why the log could not be written ("" while it could); taking it clears it, so it is told once.
    [[nodiscard]] std::string takeProblem();

private:
    void remember(int error);

    bool started_ = false;
    // Path and system text of the first failure to write.
    std::string problem_;
    std::string path_;
};

}  // namespace controller
