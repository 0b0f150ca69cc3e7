// Modbus frame codec: building requests and checking responses for the RTU and
// ASCII framings. Pure functions; nothing here touches a port or keeps state,
// apart from the caller-owned line-break flags of ReceivedText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modbus {

using Bytes = std::vector<std::uint8_t>;

// ModbusProtocol: the framing on the line.
enum ModbusProtocol : int { ProtocolAscii = 0, ProtocolRtu = 1 };

// CommMode: which function codes and request layouts the master uses.
enum CommMode : int { ModeStandard = 0, ModeAlternative = 1, ModeKV850 = 2, ModeVseries = 3 };

// ModbusResult codes kept by the master after each transaction.
enum ModbusResult : int {
    ResultNone = -1,
    ResultSuccess = 0,
    ResultUnknownProtocol = 1,
    ResultSendingError = 2,
    ResultResponseTimeout = 3,
    ResultAborted = 4,
    ResultStructureCorrupt = 5,
    ResultWrongSlave = 6,
    ResultWriteException = 7,
    ResultReadException = 8,
    ResultWrongFunction = 9,
    ResultWrongRegister = 10,
    ResultWrongByteCount = 11,
    ResultWrongLength = 12,
    ResultBusy = 13,
    ResultInvalidRequest = 14,
};

constexpr std::size_t kReceiveBufferSize = 519;
constexpr int kMaxValueBytes = 255;
// What one frame can carry: an answer holds at most 125 registers, a write
// request at most 123 (its byte count field is one byte).
constexpr int kMaxReadBytes = 250;
constexpr int kMaxWriteBytes = 246;

// The "Vseries" mode has its own write code 0x6D; its read code pairs with it
// as 0x6A/0x6B do in the alternative mode.
constexpr std::uint8_t kVseriesReadCode = 0x6C;
constexpr std::uint8_t kVseriesWriteCode = 0x6D;

std::uint8_t ReadFunctionCode(int mode);
std::uint8_t WriteFunctionCode(int mode);
// Number of registers a value of `size` bytes covers.
inline int RegisterCount(int size) { return (size + 1) / 2; }

std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t length);
std::uint8_t ModbusLrc(const std::uint8_t* data, std::size_t length);
Bytes EncodeAsciiFrame(const std::uint8_t* data, std::size_t length);

// Both builders return 0 and fill `frame`, or ResultUnknownProtocol /
// ResultInvalidRequest (a size one frame cannot carry) and leave `frame` empty. `value` holds `size` bytes,
// least significant first.
int BuildReadRequest(int protocol, int mode, std::uint8_t slave, std::uint16_t startRegister, int size,
                     std::uint16_t extraWord, Bytes& frame);
int BuildWriteRequest(int protocol, int mode, std::uint8_t slave, std::uint16_t startRegister, int size,
                      std::uint16_t extraWord, const std::uint8_t* value, Bytes& frame);

// Checks a received frame. ASCII frames are decoded in place into binary
// bytes (LRC included). Returns 0 when sound, ResultStructureCorrupt otherwise;
// `binaryLength` is the length of the checked frame in binary bytes, its
// CRC or LRC included.
int CheckFrame(int protocol, std::uint8_t* buffer, std::size_t length, std::size_t& binaryLength);

struct Expected {
    int protocol;
    int mode;
    std::uint8_t slave;
    std::uint8_t functionCode;
    std::uint16_t startRegister;
    int registerCount;
};

// Validate a received response in place (ASCII is decoded into `buffer`).
// On ResultWriteException / ResultReadException `exceptionCode` holds the
// device's code. `binaryLength` receives the checked frame's binary length.
int ValidateReadResponse(const Expected& request, std::uint8_t* buffer, std::size_t length,
                         std::size_t& binaryLength, std::uint8_t& exceptionCode);
int ValidateWriteResponse(const Expected& request, std::uint8_t* buffer, std::size_t length,
                          std::size_t& binaryLength, std::uint8_t& exceptionCode);

// The length of the complete response at the start of `data` to the request
// described by `request`, or 0 while its bytes cannot tell yet. RTU: an
// exception is 5 bytes, a write's echo 8, a read's answer its byte count + 5;
// an answer with another function code cannot be measured (0: its end is the
// line's silence). ASCII: the frame ends at CR LF. The answer is not checked:
// a wrong slave address or checksum is found by the validation as ever.
std::size_t ResponseFrameLength(const Expected& request, bool write, const std::uint8_t* data, std::size_t length);

// Copies the value of a validated read response into `out` (`size` bytes,
// least significant first). Never reads past the frame's data area: a short
// data area (odd byte count) is taken as the value without its leading zero
// byte, and the missing high bytes read as zero.
void ExtractReadData(int protocol, int mode, const std::uint8_t* frame, std::size_t binaryLength,
                     int registerCount, int size, std::uint8_t* out);

std::string ResultText(int result, int exceptionCode = 0);
std::string ExceptionText(int exceptionCode);

// Traffic log rendering of a frame as sent or received.
std::string FrameText(int protocol, const std::uint8_t* data, std::size_t length);

// Rendering of bytes that arrive while the master is idle. The flags carry the
// line-break state from one call to the next.
struct ReceivedTextState {
    bool previousCr = false;
    bool previousLf = false;
    bool previousFf = false;
};
std::string ReceivedText(const std::uint8_t* data, std::size_t length, ReceivedTextState& state);

}  // namespace modbus
