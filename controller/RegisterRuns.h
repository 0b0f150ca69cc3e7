// Combined transfers: parameters whose registers follow each other travel in
// one request, and each parameter's own read or write is then served from
// what that request moved, byte for byte as its own transaction would have
// moved it. What a run did not move goes to the device as before.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class Parameter;

namespace controller {

// One request's worth of parameters whose registers follow each other.
struct RegisterRun {
    int start = 0;
    int registers = 0;
    std::vector<const Parameter*> members;  // in register order
};

// The registers a parameter's own transfer of `size` bytes covers.
int registersOf(int size);

// Cuts `candidates` into runs of neighbouring registers. A chain of
// neighbours longer than `largest` registers is split; a run holds at least
// two parameters (one alone gains nothing). `nextLimit` is asked again
// before each run, so a limit lowered after a refusal applies to the rest.
class RunPlanner {
public:
    RunPlanner(std::vector<const Parameter*> candidates);
    // The next run within `largest` registers, or false when none is left.
    bool next(int largest, RegisterRun& run);

private:
    std::vector<const Parameter*> ordered_;
    std::size_t cursor_ = 0;
};

// The register words one slave holds or took, as the runs of one stretch of a
// transfer moved them, for the parameters' own transfers to take in turn.
class RegisterWords {
public:
    void clear() { words_.clear(); }
    bool empty() const { return words_.empty(); }
    // `bytes` least significant first, as the master's transactions hold them.
    void store(int slave, int mode, int start, const std::uint8_t* bytes, int registers);
    // A read of `size` bytes at `start` served from the words (and dropped
    // from them), into `destination` as the master would have filled it.
    bool takeRead(int slave, int mode, int start, int size, std::uint8_t* destination);
    // A write of `size` bytes at `start` that a run already sent with exactly these bytes.
    bool takeWritten(int slave, int mode, int start, int size, const std::uint8_t* source);

private:
    struct Key {
        int slave;
        int mode;
        int reg;
        bool operator<(const Key& other) const;
    };
    std::map<Key, std::uint16_t> words_;
};

// Places one member's `size` bytes (least significant first, as its own
// transaction passes them) at register `offset` of a run buffer of
// `runRegisters` registers, the way the master pads an odd size.
void placeInRun(std::vector<std::uint8_t>& runBytes, int runRegisters, int offset, const std::uint8_t* bytes,
                int size);

}  // namespace controller
