// Lets the log data window's Port Setup button show and hide the dialog of the
// program's Modbus status strip.
#pragma once

namespace modbus {
class TModbus;
}

namespace logdata {

class TLogdataForm;

// Both must live as long as the connection is used; the connection ends with either.
void ConnectPortSetup(TLogdataForm& form, modbus::TModbus& modbus);

}  // namespace logdata
