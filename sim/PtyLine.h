// The device's end of a pseudo-terminal. The program opens the slave side as
// it would a serial port; we serve on the master side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// What the program set on its side of the line, as far as a pseudo-terminal
// carries it (it forces 8 data bits and no parity).
struct LineShape {
    int speed = 0;  // bit/s, 0 when unknown
    int stopBits = 1;
};

// Reads speed and stop bits the slave side was set to; false when the
// terminal cannot be asked. Kept in its own unit for the kernel's termios2.
bool readLineShape(int fd, LineShape& shape);

class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool open(std::string& error);
    const std::string& slavePath() const { return slavePath_; }
    int fd() const { return master_; }

    // Makes `path` a symbolic link to the slave; a stale link left by an
    // earlier run is replaced, any other file is not.
    bool makeLink(const std::string& path, std::string& error);
    void removeLink();

    LineShape shape() const;
    // Reads what is waiting without blocking; 0 when nothing.
    std::size_t read(std::uint8_t* buffer, std::size_t capacity);
    // Writes as much as the terminal takes without blocking; what does not fit is lost,
    // as on a line nobody listens to.
    std::size_t write(const std::uint8_t* data, std::size_t length);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string link_;
};

}  // namespace sim
