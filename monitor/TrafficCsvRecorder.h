// The monitor's CSV for a whole run without a window: every record the master
// hands over, from attaching until the file is written, however many there
// are (the window's row bound does not apply). Used by the command line's
// --traffic option.
#pragma once

#include "modbus/TrafficQueue.h"

#include <QObject>

#include <memory>
#include <string>

namespace modbus {
class TModThread;
}

namespace monitor {

class TrafficCsvRecorder : public QObject {
    Q_OBJECT
public:
    explicit TrafficCsvRecorder(modbus::TModThread& master);
    ~TrafficCsvRecorder() override;

    // Takes what is still queued and writes the file aside and renamed into
    // place; false with errno set when it could not be written.
    bool writeTo(const std::string& path);
    // The CSV so far.
    const std::string& csv();

private:
    void take();

    modbus::TModThread& master_;
    std::shared_ptr<modbus::TrafficQueue> queue_;
    std::string csv_;
};

}  // namespace monitor
