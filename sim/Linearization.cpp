/*
 * Keeps the linearization table as a map from point number to a frequency and factor pair.
 * configure fills it from the model's FREQn and MFACTn parameters and saves a copy of those
 * defaults to reset from. Reads and writes go through one 48-bit number per point, with the factor
 * in the upper 24 bits and the frequency in the lower.
 */
#include "sim/Linearization.h"


namespace sim {

namespace {
constexpr std::uint32_t kMask24 = 0xFFFFFF;
}

void Linearization::configure(const std::vector<ParameterSpec>& parameters)
{
    *this = Linearization{};
    std::map<std::string, const ParameterSpec*> factors;
    for (const auto& p : parameters) {
        if (isFactor(p.name)) factors[p.name] = &p;
    }
    for (const auto& p : parameters) {
        if (!isFrequency(p.name)) continue;
        if (p.address > 0) pairAddresses_.insert(static_cast<std::uint16_t>(p.address));
        frequencyPoint_[p.name] = p.position;
        Pair& pair = defaults_[p.position];
        pair.frequency = static_cast<std::uint32_t>(p.defaultNumber) & kMask24;
        // Everything after "FREQ" names the partner: FREQ12 pairs with MFACT12.
        if (p.name.size() > 4) {
            const auto f = factors.find("MFACT" + p.name.substr(4));
            if (f != factors.end()) {
                factorPoint_[f->first] = p.position;
                pair.factor = static_cast<std::uint32_t>(f->second->defaultNumber) & kMask24;
            }
        }
    }
    points_ = defaults_;
}

void Linearization::restoreDefaults() { points_ = defaults_; }

Bytes Linearization::read(int point, int count) const
{
    const auto it = points_.find(point);
    const Pair pair = it == points_.end() ? Pair{} : it->second;
    // Factor 2 and frequency 1000 give 2·16777216 + 1000 = 33555432; a point never set reads as
    // zero.
    return numberToWire((static_cast<std::uint64_t>(pair.factor) << 24) | pair.frequency, count);
}

void Linearization::write(int point, const Bytes& wire)
{
    const std::uint64_t n = wireToNumber(wire);
    // Writing a point that was never configured creates it.
    points_[point] = Pair{static_cast<std::uint32_t>(n & kMask24), static_cast<std::uint32_t>((n >> 24) & kMask24)};
}

void Linearization::addValues(std::map<std::string, std::string>& out) const
{
    auto pairOf = [this](int point) {
        const auto it = points_.find(point);
        return it == points_.end() ? Pair{} : it->second;
    };
    for (const auto& [name, point] : frequencyPoint_) out[name] = std::to_string(pairOf(point).frequency);
    // Only factors that found a FREQ partner are listed.
    for (const auto& [name, point] : factorPoint_) out[name] = std::to_string(pairOf(point).factor);
}

}  // namespace sim
