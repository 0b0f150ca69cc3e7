#!/usr/bin/python3
"""Times 2-register reads with Debian's pymodbus serial client.

Usage: pymodbus_reads.py DEVICE BAUD COUNT REGISTER
Prints the time of each read in milliseconds, one per line; a failed read
prints "failed" instead.
"""
import sys
import time

from pymodbus.client import ModbusSerialClient
from pymodbus.framer.rtu_framer import ModbusRtuFramer


def main():
    device, baud, count, register = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    client = ModbusSerialClient(port=device, framer=ModbusRtuFramer, baudrate=baud, timeout=1)
    if not client.connect():
        sys.exit(f"pymodbus_reads: cannot open {device}")
    for _ in range(count):
        start = time.perf_counter()
        answer = client.read_holding_registers(register, 2, slave=1)
        elapsed = (time.perf_counter() - start) * 1000.0
        print("failed" if answer.isError() else f"{elapsed:.4f}", flush=False)
    client.close()


if __name__ == "__main__":
    main()
