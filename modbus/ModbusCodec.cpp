/*
 * Builds and checks Modbus request and response frames for the RTU and ASCII framings. Requests
 * are assembled as binary bytes by appendHeader and appendWord, then finished by finishFrame,
 * which appends a CRC (RTU) or an LRC and hex-encodes the frame for ASCII. A response passes
 * through CheckFrame, which decodes ASCII in place, then through checkResponseHead and the read-
 * or write-specific checks. ExtractReadData then reverses the big-endian data into
 * least-significant-first order. ResponseFrameLength tells the receiver when a response is
 * complete, and the text functions render results and traffic for the logs.
 */
#include "modbus/ModbusCodec.h"

#include <algorithm>

namespace modbus {
namespace {

// Uppercase only: frames are encoded with these digits, while hexValue accepts both cases on
// receipt.
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isKnownProtocol(int protocol) { return protocol == ProtocolAscii || protocol == ProtocolRtu; }

int hexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends the checksum of the framing and, for ASCII, encodes the whole.
Bytes finishFrame(int protocol, Bytes binary)
{
    if (protocol == ProtocolRtu) {
        const std::uint16_t crc = ModbusCrc16(binary.data(), binary.size());
        // RTU sends the CRC low byte first, which CheckFrame relies on: the CRC over a frame with
        // its CRC appended this way is 0.
        binary.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        binary.push_back(static_cast<std::uint8_t>(crc >> 8));
        return binary;
    }
    // The LRC covers the binary bytes and is hex-encoded along with them, so an ASCII frame
    // carries two checksum characters.
    binary.push_back(ModbusLrc(binary.data(), binary.size()));
    return EncodeAsciiFrame(binary.data(), binary.size());
}

void appendHeader(Bytes& b, std::uint8_t slave, std::uint8_t fc, std::uint16_t startRegister, int registers)
{
    b.push_back(slave);
    b.push_back(fc);
    b.push_back(static_cast<std::uint8_t>(startRegister >> 8));
    b.push_back(static_cast<std::uint8_t>(startRegister & 0xFF));
    // The quantity's high byte is always 0; registers stay at or below 125 because the builders
    // bound size by kMaxReadBytes or kMaxWriteBytes.
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(registers));
}

void appendWord(Bytes& b, std::uint16_t word)
{
    b.push_back(static_cast<std::uint8_t>(word >> 8));
    b.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// Bytes of the checksum that trail the data in a checked binary frame.
std::size_t checksumLength(int protocol) { return protocol == ProtocolRtu ? 2 : 1; }

}  // namespace

std::uint8_t ReadFunctionCode(int mode)
{
    switch (mode) {
    case ModeAlternative: return 0x6A;
    case ModeVseries: return kVseriesReadCode;
    default: return 0x03;
    }
}

std::uint8_t WriteFunctionCode(int mode)
{
    switch (mode) {
    case ModeAlternative: return 0x6B;
    case ModeVseries: return kVseriesWriteCode;
    default: return 0x10;
    }
}

std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t length)
{
    // Standard Modbus CRC-16: start at 0xFFFF, shift right one bit at a time, and xor 0xA001 on
    // each carry.
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = crc & 1;
            crc >>= 1;
            if (carry) crc ^= 0xA001;
        }
    }
    return crc;
}

std::uint8_t ModbusLrc(const std::uint8_t* data, std::size_t length)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
    // This is the two's complement of the byte sum, so the data plus the LRC sum to 0 modulo 256:
    // bytes 0x01 and 0x03 sum to 4 and give 0xFC.
    return static_cast<std::uint8_t>(0x100 - sum);
}

Bytes EncodeAsciiFrame(const std::uint8_t* data, std::size_t length)
{
    Bytes out;
    // One colon, two characters per byte, then CR and LF.
    out.reserve(2 * length + 3);
    out.push_back(':');
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(static_cast<std::uint8_t>(kHexDigits[data[i] >> 4]));
        out.push_back(static_cast<std::uint8_t>(kHexDigits[data[i] & 0x0F]));
    }
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

int BuildReadRequest(int protocol, int mode, std::uint8_t slave, std::uint16_t startRegister, int size,
                     std::uint16_t extraWord, Bytes& frame)
{
    // The frame is cleared first, so every failure return leaves it empty.
    frame.clear();
    if (!isKnownProtocol(protocol)) return ResultUnknownProtocol;
    if (size < 1 || size > kMaxReadBytes) return ResultInvalidRequest;
    Bytes b;
    // A size of 5 bytes asks for 3 registers; the ModeVseries extra word follows the header.
    appendHeader(b, slave, ReadFunctionCode(mode), startRegister, RegisterCount(size));
    if (mode == ModeVseries) appendWord(b, extraWord);
    frame = finishFrame(protocol, std::move(b));
    return ResultSuccess;
}

int BuildWriteRequest(int protocol, int mode, std::uint8_t slave, std::uint16_t startRegister, int size,
                      std::uint16_t extraWord, const std::uint8_t* value, Bytes& frame)
{
    frame.clear();
    if (!isKnownProtocol(protocol)) return ResultUnknownProtocol;
    if (size < 1 || size > kMaxWriteBytes || value == nullptr) return ResultInvalidRequest;
    const int registers = RegisterCount(size);

    // Host order (least significant byte first), padded to whole registers,
    // then reversed so the value travels big-endian.
    Bytes data(value, value + size);
    // Worked example: size 3 with value {0x34,0x12,0x56} is padded to {34,12,56,00} and travels as
    // 00 56 12 34; under ModeKV850 the zero goes in front, giving {00,34,12,56}, which travels as
    // 56 12 34 00.
    if (size % 2 != 0) {
        if (mode == ModeKV850) data.insert(data.begin(), 0);
        else data.push_back(0);
    }
    std::reverse(data.begin(), data.end());

    Bytes b;
    appendHeader(b, slave, WriteFunctionCode(mode), startRegister, registers);
    // The byte count field always covers whole registers (4 in the size 3 example) and comes
    // before the ModeVseries extra word.
    b.push_back(static_cast<std::uint8_t>(2 * registers));
    if (mode == ModeVseries) appendWord(b, extraWord);
    b.insert(b.end(), data.begin(), data.end());
    frame = finishFrame(protocol, std::move(b));
    return ResultSuccess;
}

int CheckFrame(int protocol, std::uint8_t* buffer, std::size_t length, std::size_t& binaryLength)
{
    binaryLength = 0;
    if (protocol == ProtocolRtu) {
        // Five bytes is the least a frame can hold: address, function code, one byte and two CRC
        // bytes.
        if (length < 5 || ModbusCrc16(buffer, length) != 0) return ResultStructureCorrupt;
        binaryLength = length;
        return ResultSuccess;
    }
    if (protocol != ProtocolAscii) return ResultStructureCorrupt;
    // A colon, an even number of hex characters and CR LF always make an odd length; a length
    // above 10 means at least 4 encoded bytes.
    if (length <= 10 || length % 2 == 0) return ResultStructureCorrupt;
    if (buffer[0] != ':' || buffer[length - 2] != '\r' || buffer[length - 1] != '\n') return ResultStructureCorrupt;
    for (std::size_t i = 1; i < length - 2; ++i)
        if (hexValue(buffer[i]) < 0) return ResultStructureCorrupt;
    // A length of 11 gives a count of 4, the LRC included.
    const std::size_t count = (length - 3) / 2;
    // Decoding in place is safe: byte i is written after characters 2i+1 and
    // 2i+2 have been read, and both lie at or beyond i.
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexValue(buffer[1 + 2 * i]);
        const int low = hexValue(buffer[2 + 2 * i]);
        buffer[i] = static_cast<std::uint8_t>(high << 4 | low);
        sum = static_cast<std::uint8_t>(sum + buffer[i]);
    }
    // Adding the LRC to the data sum gives 0 for a sound frame, because ModbusLrc builds it that
    // way.
    if (sum != 0) return ResultStructureCorrupt;
    binaryLength = count;
    return ResultSuccess;
}

namespace {

// The checks every response starts with, in their order: a sound frame from
// the slave asked, not an exception, with the function code asked.
int checkResponseHead(const Expected& request, std::uint8_t* buffer, std::size_t length, std::size_t& binaryLength,
                      std::uint8_t& exceptionCode, int exceptionResult)
{
    exceptionCode = 0;
    if (CheckFrame(request.protocol, buffer, length, binaryLength) != ResultSuccess) return ResultStructureCorrupt;
    // A sound frame holds at least address, function code and one more byte.
    if (buffer[0] != request.slave) return ResultWrongSlave;
    // An exception answer repeats the function code with its top bit set and carries the exception
    // code in the third byte.
    if (buffer[1] == (request.functionCode | 0x80)) {
        exceptionCode = buffer[2];
        return exceptionResult;
    }
    if (buffer[1] != request.functionCode) return ResultWrongFunction;
    return ResultSuccess;
}

}  // namespace

int ValidateReadResponse(const Expected& request, std::uint8_t* buffer, std::size_t length,
                         std::size_t& binaryLength, std::uint8_t& exceptionCode)
{
    if (const int head = checkResponseHead(request, buffer, length, binaryLength, exceptionCode, ResultReadException))
        return head;
    const int byteCount = buffer[2];
    const int q = request.registerCount;
    // An odd byte count of 2q-1 is accepted, and ExtractReadData then takes the value without its
    // leading zero byte; ModeKV850 skips both this check and the length check.
    if (request.mode != ModeKV850 && byteCount != 2 * q && byteCount != 2 * q - 1) return ResultWrongByteCount;
    if (request.mode != ModeKV850) {
        // Address, function code and byte count, plus the checksum: 4 data bytes over RTU give 9.
        const std::size_t expected = static_cast<std::size_t>(byteCount) + 3 + checksumLength(request.protocol);
        if (binaryLength != expected) return ResultWrongLength;
    }
    if (!isKnownProtocol(request.protocol)) return ResultUnknownProtocol;
    return ResultSuccess;
}

int ValidateWriteResponse(const Expected& request, std::uint8_t* buffer, std::size_t length,
                          std::size_t& binaryLength, std::uint8_t& exceptionCode)
{
    if (const int head = checkResponseHead(request, buffer, length, binaryLength, exceptionCode, ResultWriteException))
        return head;
    // A write echo repeats the start register, high byte first.
    if (buffer[2] != (request.startRegister >> 8) || buffer[3] != (request.startRegister & 0xFF))
        return ResultWrongRegister;
    // Too short to hold the quantity field ahead of the checksum.
    if (binaryLength < 6 + checksumLength(request.protocol)) return ResultWrongLength;
    if (buffer[4] != 0 || buffer[5] != request.registerCount) return ResultWrongByteCount;
    // Address, function code, register and quantity (6 bytes) plus the checksum: 8 for RTU,
    // matching what ResponseFrameLength expects for a write.
    const std::size_t expected = 6 + checksumLength(request.protocol);
    if (binaryLength != expected) return ResultWrongLength;
    if (!isKnownProtocol(request.protocol)) return ResultUnknownProtocol;
    return ResultSuccess;
}

std::size_t ResponseFrameLength(const Expected& request, bool write, const std::uint8_t* data, std::size_t length)
{
    if (request.protocol == ProtocolAscii) {
        // Searches from index 1 for CR LF; checking the frame's content is left to CheckFrame.
        for (std::size_t i = 1; i < length; ++i)
            if (data[i] == '\n' && data[i - 1] == '\r') return i + 1;
        return 0;
    }
    if (request.protocol != ProtocolRtu || length < 2) return 0;
    // An exception answer: address, function code, exception code and two CRC bytes.
    if (data[1] == (request.functionCode | 0x80)) return 5;
    if (data[1] != request.functionCode) return 0;
    if (write) return 8;
    if (length < 3) return 0;
    // A read answer: three head bytes, the number of data bytes given by the byte count, and two
    // CRC bytes; a count of 4 gives 9.
    return 3 + static_cast<std::size_t>(data[2]) + 2;
}

void ExtractReadData(int protocol, int mode, const std::uint8_t* frame, std::size_t binaryLength,
                     int registerCount, int size, std::uint8_t* out)
{
    if (out == nullptr || size <= 0) return;
    // The output is zero-filled first, so missing high bytes and every early return leave zeros.
    std::fill(out, out + size, 0);
    const std::size_t trailer = 3 + checksumLength(protocol);
    if (binaryLength < trailer) return;
    // The data bytes actually present ahead of the checksum.
    const std::size_t received = binaryLength - trailer;
    std::size_t count = frame[2];
    if (mode != ModeKV850) count = std::min<std::size_t>(count, 2 * static_cast<std::size_t>(registerCount));
    // The count is bounded by the byte count field, by the registers asked for (except under
    // ModeKV850) and by the bytes received.
    count = std::min(count, received);

    // The data travel big-endian; the caller wants them least significant first.
    Bytes value(frame + 3, frame + 3 + count);
    // Data 00 56 12 34 become 34 12 56 00, and size 3 copies 34 12 56; an odd count of 3, with
    // data 56 12 34, gives the same value.
    std::reverse(value.begin(), value.end());
    std::copy_n(value.begin(), std::min<std::size_t>(count, static_cast<std::size_t>(size)), out);
}

std::string ExceptionText(int exceptionCode)
{
    switch (exceptionCode) {
    case 1: return "Illegal function";
    case 2: return "Illegal data address";
    case 3: return "Illegal data value";
    // The instruments' own words for these two, as their manuals and the error logs say them.
    case 4: return "Failure in associated device";
    case 5: return "Acknowledge";
    case 6: return "Device in write protect mode";
    case 7: return "Negative acknowledge";
    case 8: return "Memory parity error";
    case 10: return "Gateway path unavailable";
    case 11: return "Gateway target device failed to respond";
    default: return "Unknown exception code";
    }
}

std::string ResultText(int result, int exceptionCode)
{
    switch (result) {
    case ResultNone: return "None";
    case ResultSuccess: return "Success";
    case ResultUnknownProtocol: return "Unknown protocol";
    case ResultSendingError: return "Sending error";
    case ResultResponseTimeout: return "Response timeout";
    case ResultAborted: return "Aborted";
    case ResultStructureCorrupt: return "Structure corrupt";
    case ResultWrongSlave: return "Wrong slave address response";
    case ResultWriteException:
    // Both exception results take their text from the device's exception code.
    case ResultReadException: return ExceptionText(exceptionCode);
    case ResultWrongFunction: return "Wrong function code response";
    case ResultWrongRegister: return "Wrong register address response";
    case ResultWrongByteCount: return "Wrong number of bytes response";
    case ResultWrongLength: return "Wrong response length";
    case ResultBusy: return "Modbus busy";
    case ResultInvalidRequest: return "Invalid request";
    default: return "Unknown bus error";
    }
}

std::string FrameText(int protocol, const std::uint8_t* data, std::size_t length)
{
    std::string text;
    // RTU: each byte becomes two hex digits and a space, so 0x01 0x03 gives "01 03 ".
    if (protocol == ProtocolRtu) {
        for (std::size_t i = 0; i < length; ++i) {
            text += kHexDigits[data[i] >> 4];
            text += kHexDigits[data[i] & 0x0F];
            text += ' ';
        }
        return text;
    }
    // ASCII: one space after the colon and after every pair of characters.
    bool pairStarted = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(data[i]);
        // CR and LF appear as the escaped texts \r and \n, each after a space, and restart the
        // pairing.
        if (c == '\r') {
            text += " \\r";
            pairStarted = false;
        } else if (c == '\n') {
            text += " \\n";
            pairStarted = false;
        } else {
            text += c;
        }
        if (c == ':') {
            text += ' ';
        } else if (pairStarted) {
            text += ' ';
            pairStarted = false;
        } else {
            pairStarted = true;
        }
    }
    return text;
}

std::string ReceivedText(const std::uint8_t* data, std::size_t length, ReceivedTextState& state)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = data[i];
        // A line break goes before any byte that follows an LF or FF, or a CR not followed by LF.
        // So CR LF shows as "<CR><LF>" and breaks before the next byte, even when that byte
        // arrives in a later call.
        if ((state.previousCr && c != '\n') || state.previousLf || state.previousFf) text += "\r\n";
        // The flags only ever describe the previous byte.
        state = ReceivedTextState{};
        switch (c) {
        case '\r': text += "<CR>"; state.previousCr = true; break;
        case '\n': text += "<LF>"; state.previousLf = true; break;
        case 0x0C: text += "<FF>"; state.previousFf = true; break;
        case '\t': text += "<TAB>"; break;
        default:
            // Printable ASCII is copied as it is; any other byte shows as <0xHH>.
            if (c >= 0x20 && c <= 0x7E) {
                text += static_cast<char>(c);
            } else {
                text += "<0x";
                text += kHexDigits[c >> 4];
                text += kHexDigits[c & 0x0F];
                text += '>';
            }
        }
    }
    return text;
}

}  // namespace modbus
