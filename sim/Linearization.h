// The linearization table: pairs of frequency and factor, 24 bits each,
// reached through one 6-byte pair register; the point number in register 13
// selects which pair that register shows.
#pragma once

#include "sim/RegisterStore.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Linearization {
public:
    // Takes the FREQn and MFACTn parameters of the model; FREQn's position
    // is its point number, MFACTn pairs with FREQn by the character after "FREQ".
    void configure(const std::vector<ParameterSpec>& parameters);
    void restoreDefaults();

    static bool isFrequency(const std::string& name) { return name.rfind("FREQ", 0) == 0; }
    static bool isFactor(const std::string& name) { return name.rfind("MFACT", 0) == 0; }

    bool isPairAddress(std::uint16_t address) const { return pairAddresses_.count(address) != 0; }
    // The selected point's pair as 2·count wire bytes (the 48-bit number
    // factor·2^24 + frequency, big-endian, cut to its low 2·count bytes).
    Bytes read(int point, int count) const;
    void write(int point, const Bytes& wire);

    // FREQn and MFACTn as the dump shows them.
    void addValues(std::map<std::string, std::string>& values) const;

private:
    struct Pair {
        std::uint32_t frequency = 0;
        std::uint32_t factor = 0;
    };
    std::map<int, Pair> points_;
    std::map<int, Pair> defaults_;
    std::set<std::uint16_t> pairAddresses_;
    std::map<std::string, int> frequencyPoint_;  // FREQn -> point
    std::map<std::string, int> factorPoint_;     // MFACTn -> point
};

}  // namespace sim
