#!/usr/bin/python3
"""A Modbus slave built on Debian's pymodbus, for the master's interop tests.

Usage: pymodbus_slave.py rtu|ascii DEVICE UNIT ADDRESS=WORD...

Serves the given holding registers (hexadecimal words, zero-based addresses)
on DEVICE as unit UNIT, with 0x03/0x10 and the alternative codes 0x6A/0x6B
that behave like them. Prints "ready" once the line is open, then one line
per request it decodes, before answering it:
    "03 100 2"          function code (hex), address, register count
    "10 300 CAFE F00D"  function code, address, the words as decoded
so a test can tell what pymodbus made of the master's bytes.
"""
import asyncio
import binascii
import sys

try:
    from pymodbus.datastore import ModbusServerContext, ModbusSlaveContext, ModbusSparseDataBlock
    from pymodbus.framer.ascii_framer import ModbusAsciiFramer
    from pymodbus.framer.rtu_framer import ModbusRtuFramer
    from pymodbus.register_read_message import ReadHoldingRegistersRequest
    from pymodbus.register_write_message import WriteMultipleRegistersRequest
    from pymodbus.server.async_io import ModbusBaseRequestHandler, StartAsyncSerialServer
    from pymodbus.utilities import checkLRC
except ImportError as error:
    sys.exit(f"pymodbus_slave: {sys.executable} cannot import pymodbus ({error}); "
             "install python3-pymodbus and python3-serial (scripts/install-deps.sh)")

ALT_READ = 0x6A
ALT_WRITE = 0x6B


# pymodbus 3.0 leaves a frame that fails its LRC at the head of the buffer, so
# the server never answers again. Drop it and look at what follows instead.
def check_ascii_frame(self):
    while True:
        start = self._buffer.find(b":")
        if start == -1:
            self._buffer = b""
            return False
        self._buffer = self._buffer[start:]
        end = self._buffer.find(b"\r\n")
        if end == -1:
            return False
        try:
            data = binascii.a2b_hex(self._buffer[1:end - 2])
            check = int(self._buffer[end - 2:end], 16)
            sound = len(data) >= 2 and checkLRC(data, check)
        except (ValueError, binascii.Error):
            sound = False
        if sound:
            self._header.update(len=end, uid=data[0], lrc=check)
            return True
        self._buffer = self._buffer[end + 2:]


ModbusAsciiFramer.checkFrame = check_ascii_frame


class AltReadRequest(ReadHoldingRegistersRequest):
    function_code = ALT_READ

    def execute(self, context):
        response = super().execute(context)
        if response.function_code < 0x80:
            response.function_code = ALT_READ
        return response


class AltWriteRequest(WriteMultipleRegistersRequest):
    function_code = ALT_WRITE

    def execute(self, context):
        response = super().execute(context)
        if response.function_code < 0x80:
            response.function_code = ALT_WRITE
        return response


original_execute = ModbusBaseRequestHandler.execute


def recording_execute(self, request, *addr):
    words = getattr(request, "values", None)
    detail = " ".join(f"{w:04X}" for w in words) if words is not None else str(request.count)
    print(f"{request.function_code:02X} {request.address} {detail}", flush=True)
    original_execute(self, request, *addr)


ModbusBaseRequestHandler.execute = recording_execute


async def serve(framing, device, unit, registers):
    holding = ModbusSparseDataBlock(registers)
    slave = ModbusSlaveContext(hr=holding, zero_mode=True)
    # The alternative codes reach the same holding registers.
    slave.register(ALT_READ, "h", holding)
    slave.register(ALT_WRITE, "h", holding)
    context = ModbusServerContext(slaves={unit: slave}, single=False)
    server = await StartAsyncSerialServer(
        context=context,
        framer=ModbusRtuFramer if framing == "rtu" else ModbusAsciiFramer,
        port=device,
        baudrate=9600,
        defer_start=True,
    )
    server.decoder.register(AltReadRequest)
    server.decoder.register(AltWriteRequest)
    await server.start()
    # start() logs and swallows some failures to open the line.
    if server.transport is None:
        sys.exit(f"pymodbus_slave: cannot open {device}")
    print("ready", flush=True)
    await asyncio.Event().wait()


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("rtu", "ascii"):
        sys.exit(__doc__)
    registers = {}
    for item in sys.argv[4:]:
        address, word = item.split("=")
        registers[int(address)] = int(word, 16)
    asyncio.run(serve(sys.argv[1], sys.argv[2], int(sys.argv[3]), registers))


if __name__ == "__main__":
    main()
