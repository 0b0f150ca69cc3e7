"""An independent Modbus master for the simulator's tests: Debian's pymodbus.

usage: pymodbus_peer.py PORT rtu|ascii SLAVE OP...
  OP is read:START:COUNT or write:START:V1,V2,...
One line per OP on stdout: "ok v1 v2 ...", "exception N" or "error TEXT".
"""
import sys

from pymodbus.client import ModbusSerialClient
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer


def main():
    port, protocol, slave = sys.argv[1], sys.argv[2], int(sys.argv[3])
    framer = ModbusAsciiFramer if protocol == "ascii" else ModbusRtuFramer
    client = ModbusSerialClient(port=port, framer=framer, baudrate=9600, bytesize=8,
                                parity="N", stopbits=1, timeout=1, retries=1)
    if not client.connect():
        print("error cannot open")
        return 1
    for op in sys.argv[4:]:
        kind, start, arg = op.split(":")
        try:
            if kind == "read":
                r = client.read_holding_registers(int(start), int(arg), slave=slave)
            else:
                r = client.write_registers(int(start), [int(v) for v in arg.split(",")], slave=slave)
        except Exception as e:  # noqa: BLE001 - every failure is a result here
            print("error " + str(e).replace("\n", " "))
            continue
        if hasattr(r, "exception_code"):
            print("exception %d" % r.exception_code)
        elif r.isError():
            print("error " + str(r).replace("\n", " "))
        elif kind == "read":
            print("ok " + " ".join(str(v) for v in r.registers))
        else:
            print("ok")
        sys.stdout.flush()
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
