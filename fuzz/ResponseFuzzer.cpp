// Feeds arbitrary bytes to everything that looks at a device's answer: the
// frame check, both validations and the data extraction, in every mode and
// both framings. Nothing may crash or read outside the received bytes.
#include "modbus/ModbusCodec.h"

#include <cstring>
#include <vector>

using namespace modbus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    // The first bytes choose the request the answer is checked against.
    const int protocol = data[0] & 1;
    const int mode = (data[0] >> 1) % 4;
    const int valueSize = 1 + data[1] % kMaxValueBytes;
    const std::uint8_t slave = data[2];
    const std::uint8_t* frame = data + 3;
    const std::size_t length = std::min(size - 3, kReceiveBufferSize);

    for (const bool write : {false, true}) {
        // An exact-size copy lets the address sanitizer see any overread.
        std::vector<std::uint8_t> buffer(frame, frame + length);
        const Expected request{protocol, mode, slave,
                               write ? WriteFunctionCode(mode) : ReadFunctionCode(mode), 0x00A5,
                               RegisterCount(valueSize)};
        std::size_t binaryLength = 0;
        std::uint8_t exception = 0;
        const int result = write ? ValidateWriteResponse(request, buffer.data(), buffer.size(), binaryLength, exception)
                                 : ValidateReadResponse(request, buffer.data(), buffer.size(), binaryLength, exception);
        if (!write && result == ResultSuccess) {
            std::vector<std::uint8_t> out(valueSize);
            ExtractReadData(protocol, mode, buffer.data(), binaryLength, request.registerCount, valueSize, out.data());
        }
        (void)ResultText(result, exception);
        (void)FrameText(protocol, frame, length);
    }
    ReceivedTextState state;
    (void)ReceivedText(frame, length, state);
    return 0;
}
