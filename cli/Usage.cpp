/*
 * Builds the top-level help text. The command list comes from commandHelps, with each name padded
 * into a column and followed by its summary. After the list comes one fixed block: the line
 * options, the options every command takes, file rules, the environment variable and the exit
 * statuses.
 */
#include "cli/CliOptions.h"
#include "cli/CommandHelp.h"

#include <algorithm>

namespace cli {

std::string usageText()
{
    std::string text = "usage: setwright-cli COMMAND [options] [FILE...]\n"
                       "Configures field instruments over a Modbus serial line from a shell, as the\n"
                       "Setwright window does.\n\nCommands:\n";
    for (const CommandHelp& command : commandHelps()) {
        std::string name = "  " + std::string(command.name);
        // Pads the indented name to 12 characters, or adds one space when it is already 12 or
        // longer. So "  site" becomes 12 wide and its summary starts in column 13.
        name.resize(std::max<std::size_t>(name.size() + 1, 12), ' ');
        text += name + command.summary + "\n";
    }
    // The raw string's leading newline leaves a blank line after the command list; the exit
    // statuses listed here are text only and are not checked against the code that exits.
    text += R"(
"setwright-cli help COMMAND" (or COMMAND --help) tells a command's options,
with an example.

Line options:
Commands that talk to a device take these; without them the window's saved
port settings are used.
  --port P              COM5, 5, /dev/ttyUSB0, tcp://HOST:PORT (raw) or
                        rfc2217://HOST:PORT
  --speed N             1200 2400 4800 9600 14400 19200 38400 57600 115200
  --parity none|even|odd
                        parity
  --data-bits 8|7       data bits
  --stop-bits 1|2       stop bits
  --protocol rtu|ascii  framing
  --address N           slave address 1..247
  --mode M              standard|alternative|kv850|vseries (or 0..3), the
                        communication mode probed first
  --timeout MS          response time-out
  --tries N             tries of each request, 1..10
  --combine             neighbouring registers in one request (read, write)
  --largest-request N   registers in one combined request, 1..125 (125)
  --settings FILE       port settings from FILE, not the window's settings
  --traffic FILE        every transaction of the run as the communication
                        monitor's CSV; a file not written fails the run (2)

Every command:
  --yes, -y             answer the questions (overwrite, delete, commands)
                        with yes
  --quiet, -q           no progress line
  --verbose, -v         the Modbus traffic with timestamps on stderr
  --help, -h            this text, or the command's help after a command
  --version             the program's version (without a command)

A file name that is a symbolic link saves to its target; a pipe or a device
is written to, never replaced. After -- every word is a file. Messages go to
stderr. A question without --yes is asked on the terminal, and refused when
standard input is not a terminal.

Environment:
  SETWRIGHT_PORTS_DIR   the folder of COMn links (default: ports/ beside the
                        program); a simulator's --link goes there

Exit status:
  0                     success
  1                     usage error
  2                     no device, refused, file not valid, or an output
                        (--out, --pdf, --chart, --traffic) not written
  3                     finished with failed parameters (the error log's
                        path is printed)
  4                     diff: the configurations differ
  130                   interrupted by Ctrl+C
)";
    return text;
}

}  // namespace cli
