#include "cli/CliOptions.h"

namespace cli {

std::string usageText()
{
    return R"(usage: setwright-cli COMMAND [options]
Configures the instruments over a serial line, like the Setwright window, from a shell.

Commands
  ports                                  the present serial ports: COM number, device, description
  scan --port P [--addresses 1-247]      every slave address that answers, with model, firmware and serial
  identify --port P [--json]             the identification of the window's Connect, as "key: value" lines
  read --port P --out FILE.kvc           identify, read the whole configuration, save it (when some
                                         parameters failed, an existing FILE is replaced only on yes);
                                         --pdf REPORT.pdf also (or instead) writes the as-left report
  write --port P FILE.kvc [--menus N,M] [--verify] [--changed-only [--dry-run]]
                                         identify, load the file with the window's checks, write it
                                         (all menus, or the menus given by their numbers in the model's
                                         definition, e.g. 13,15: Flowmeter and Analog Output of an
                                         S482-P); the device's clock is not set; --verify reads the
                                         written parameters back and names (exit 3) every one the
                                         device did not keep; a value of the file that does not read
                                         is never sent (the device keeps its own; exit 3 names it);
                                         --changed-only reads the device first and writes only the
                                         values it holds otherwise (with what they bring along);
                                         --dry-run prints that plan as diff does and writes nothing
  logbook --port P --list                the device's logbooks, "INDEX: NAME"
  logbook --port P --book NAME|INDEX --out FILE.csv [--chart FILE.png]
                                         read a logbook into a CSV file (as the log data window saves it);
                                         --out - writes it to standard output; --chart draws the log data
                                         window's chart of its numbers over date and time (either or both)
  logbook --port P --clear NAME|INDEX --yes
                                         delete a logbook on the device
  command --port P restart|factory-reset|shelf|clear-total NAME|line N --yes
                                         send a device command (after a restart the device must
                                         answer again)
  new --model M --firmware V [--options O] --out FILE.kvc
                                         a configuration with the model's defaults, no device
                                         (--version V is taken for --firmware V)
  export FILE.kvc --csv OUT | --txt OUT | --pdf OUT
                                         a configuration file as a table, or as the as-left report
                                         (PDF), no device (OUT - is standard output)
  --company TEXT --location TEXT         the header texts of an export or a report
  --captions                             an export with each parameter's caption, shown value and
                                         unit after its value, UTF-8 with a byte-order mark
  diff A.kvc B.kvc [--json]              the settings whose values differ, as the pages show them,
                                         and those only one file's firmware has; no device
  diff --port P B.kvc [--json]           the same between the device (read, nothing written) and a file
  changes --serial N [--model M]         the change log of the instrument: every parameter a write sent
                                         to it, from the window or this tool, one line each
  site PLAN.csv --out DIR [--jobs N] [--resume]
                                         every instrument of a plan (lines: port, address, expected
                                         model or serial, configuration, backup|write|write+verify|
                                         write-changed|logbooks); one port's lines in turn, up to N ports (4) at
                                         once; files and DIR/summary.csv in DIR; --resume skips the
                                         lines the summary names ok; exit 0 only when all succeeded;
                                         one run per DIR at a time; --traffic DIR2 gives one traffic
                                         file per instrument in DIR2

Line (every device command; without them the window's saved port settings are used)
  --port P                COM name (COM5), number (5), device path (/dev/ttyUSB0) or
                          network port (tcp://HOST:PORT raw, rfc2217://HOST:PORT)
  --speed N               1200 2400 4800 9600 14400 19200 38400 57600 115200
  --parity none|even|odd  --data-bits 8|7  --stop-bits 1|2  --protocol rtu|ascii
  --address N             slave address 1..247
  --mode M                standard|alternative|kv850|vseries (or 0..3), the mode probed first
  --timeout MS            response time-out   --tries N   number of tries (1..10)
  --combine               read and write neighbouring registers in one request (read, write)
  --largest-request N     registers in one combined request, 1..125 (default 125)
  --settings FILE         port settings from FILE instead of the window's settings file

Conduct
  --yes, -y               answer the questions (overwrite, delete, commands) with yes
  --quiet, -q             no progress bar
  --verbose, -v           the Modbus traffic with timestamps on stderr
  --traffic FILE          every transaction of the run as the communication monitor's CSV;
                          a file that cannot be written fails the run (exit 2)
  --help, -h              this text
  --version               the program's version (without a command)

A file name that is a symbolic link saves to its target; a pipe or a device is
written to, never replaced.

Exit status: 0 success; 1 usage error; 2 no device, refused, file not valid, or an
output (--out, --pdf, --chart, --traffic) not written;
3 finished with failed parameters (the error log's path is printed);
4 diff: the configurations differ; 130 site: interrupted (the summary says what was left).
Messages go to stderr. A question without --yes is asked on the terminal, and
refused when standard input is not a terminal.
)";
}

}  // namespace cli
