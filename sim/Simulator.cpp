/*
 * Simulates a Modbus instrument, RTU or ASCII, behind a pseudo-terminal or a loopback TCP socket.
 * runSimulator parses the options, builds the first device and any extra devices with buildDevice,
 * and routes SIGINT, SIGTERM and SIGUSR1 into a signalfd. It then calls open() and serve(). serve
 * waits in poll() on the line and the signal descriptor, with a timeout from nextTimeout. Incoming
 * bytes pass from readLine through framer_ and takeFrames to handleFrame, which asks the addressed
 * DeviceModel for a reply, shapes it through faults_ and schedules it in pending_. Only one answer
 * is pending at a time; finishAnswer writes it when due, and applyAfterAnswer then applies line
 * changes, silence and shelf mode.
 */
#include "sim/Simulator.h"

#include "modbus/DeviceRegisters.h"
#include "platform/ProgramVersion.h"
#include "sim/ModelLibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace sim {

namespace {

// A device's receive buffer holds a few requests, not an endless queue.
constexpr std::size_t kMaxHeardMeanwhile = 8;

// Uses the steady clock, so the due times of timers cannot jump when the wall clock is changed.
Millis nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// readlink does not add a terminating NUL, so the string is built from the returned length; on
// failure the result is empty.
std::string executablePath()
{
    char buf[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// Flushed at once so that a program reading standard output sees the port and dump lines as soon
// as they are printed.
void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

// Rounds up to whole milliseconds, and a speed of zero or below gives 0. Example: 8 bytes of 10
// bits at 9600 bit/s is 80 bits, and (80000 + 9599) / 9600 = 9 ms.
int wireTimeMs(std::size_t bytes, const LineConfig& line)
{
    if (line.speed <= 0) return 0;
    const long long bits = static_cast<long long>(bytes) * line.bitsPerCharacter();
    return static_cast<int>((bits * 1000 + line.speed - 1) / line.speed);
}

// With 11 bits per character at 9600 bit/s: 385 bits, (385000 + 95999) / 96000 = 5 ms, which is
// 3.5 characters (about 4.01 ms) rounded up.
int frameGapMs(const LineConfig& line)
{
    if (line.protocol != Protocol::Rtu || line.speed <= 0) return 0;
    // 3.5 characters, and a fixed 1.75 ms above 19200 bit/s, rounded up.
    if (line.speed > 19200) return 2;
    const long long bits = 35LL * line.bitsPerCharacter();
    return static_cast<int>((bits * 1000 + 10LL * line.speed - 1) / (10LL * line.speed));
}

bool buildDevice(const SimOptions& options, const std::string& exe, DeviceModel& device, std::string& description,
                 std::string& error)
{
    const std::string library = resolveLibrary(options.library, exe);
    if (!useLibrary(library, error)) return false;
    const std::string type = effectiveType(options);
    std::string version = options.version;
    // With no version given, the newest one in the library for this model and type is used; if the
    // library has none, the build fails.
    if (version.empty()) version = newestVersion(options.model, type);
    if (version.empty()) {
        error = "the library at " + library + " has no definition file for " + options.model + "; give --version";
        return false;
    }
    DeviceSetup setup;
    if (!loadModel(options.model, type, version, setup.parameters, error)) return false;
    // The model text register reports modelText when it is given, and the model name otherwise.
    setup.identity.model = options.modelText.empty() ? options.model : options.modelText;
    setup.identity.type = type;
    setup.identity.optionText = effectiveOptionText(options);
    setup.identity.codeLetter = effectiveCodeLetter(options);
    setup.identity.serial = options.serial;
    setup.identity.modelCode = options.modelCode;
    setup.identity.version = std::stoi(version);
    setup.presets = options.presets;
    // With no logbooks file, generated logbooks are used; a file that fails to load ends the build
    // with the error from loadFile.
    if (options.logbooksFile.empty()) {
        setup.logbooks = Logbooks::generated();
    } else if (!Logbooks::loadFile(options.logbooksFile, setup.logbooks, error)) {
        return false;
    }
    setup.logbookClearing = options.logbookClearing;
    setup.writeProtected = options.writeProtected;
    setup.writeIgnored = options.writeIgnored;
    setup.line = options.line;
    setup.resetSilenceMs = options.resetSilenceMs;
    setup.restartSilenceMs = options.restartSilenceMs;
    setup.maxRegisters = options.maxRegisters;
    if (!device.setup(setup, error)) return false;
    // The description is used only for the startup message that runSimulator prints.
    description = options.model + " (" + type + ") firmware " + version + ", serial " + std::to_string(options.serial) +
                  ", " + std::to_string(setup.parameters.size()) + " parameters, " + options.line.text();
    return true;
}

// options_ holds its own copy of the options. The fault injector is built from the fault options
// once, and the framer is set up from the device's line as it stands now.
Simulator::Simulator(const SimOptions& options, DeviceModel& device, std::vector<DeviceModel*> others)
    : options_(options),
      device_(device),
      others_(std::move(others)),
      faults_(FaultSettings{options.dropEvery, options.corruptEvery, options.foreignSlaveEvery, options.silentAfter,
                            options.idleGarbageMs, options.silentRegisters, options.lateRegisters,
                            options.silentCoveredRegisters})
{
    configureFramer();
}

// The first idle noise is due one interval after the port opens; the optional link is made only
// for the pseudo-terminal.
bool Simulator::open(std::string& error)
{
    if (overTcp()) {
        if (!tcp_.open(options_.tcpHost, options_.tcpPort, error)) return false;
        nextGarbage_ = nowMs() + faults_.idleGarbageMs();
        return true;
    }
    if (!pty_.open(error)) return false;
    if (!options_.link.empty() && !pty_.makeLink(options_.link, error)) return false;
    nextGarbage_ = nowMs() + faults_.idleGarbageMs();
    return true;
}

// Reads device_'s current line, so applyAfterAnswer calls this again after the line changes.
// Example: at 9600 bit/s with 10-bit characters, four characters take 5 ms, so the gap is 20 ms;
// at 1200 bit/s, 34 ms.
void Simulator::configureFramer()
{
    const LineConfig& line = device_.line();
    framer_.setProtocol(line.protocol);
    // 3.5 characters of silence end an RTU frame; a pseudo-terminal delivers
    // a frame in pieces now and then, so never less than a few milliseconds.
    framer_.setGapMs(std::max(20, wireTimeMs(4, line)));
}

void Simulator::trace(const std::string& line) const
{
    if (!options_.verbose) return;
    std::fputs(("sim: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// Takes the earliest of three times: the end of the framer's gap, the due time of the pending
// answer and the next idle noise. With none of them it returns -1, so poll() waits without a
// timeout. The result is clamped to 0 to 60000 ms, so an overdue timer polls at once and a distant
// one is checked again after a minute.
int Simulator::nextTimeout(Millis now) const
{
    Millis due = LLONG_MAX;
    if (const int gap = framer_.msUntilGap(now); gap >= 0) due = std::min(due, now + gap);
    if (pending_.active) due = std::min(due, pending_.due);
    if (faults_.idleGarbageMs() > 0) due = std::min(due, nextGarbage_);
    if (due == LLONG_MAX) return -1;
    return static_cast<int>(std::clamp<Millis>(due - now, 0, 60000));
}

void Simulator::serve(int signalFd)
{
    for (;;) {
        Millis now = nowMs();
        pollfd fds[2] = {{lineFd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, nextTimeout(now));
        // EINTR goes around the loop again; because ready is negative, no descriptor is examined.
        if (ready < 0 && errno != EINTR) break;
        // Read again after poll(), which may have slept up to the whole timeout.
        now = nowMs();
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            signalfd_siginfo info {};
            if (::read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                // SIGUSR1 writes a dump and serving goes on; any other signal from the descriptor,
                // SIGINT or SIGTERM, ends the loop. A short read is ignored.
                if (info.ssi_signo == SIGUSR1) {
                    writeDump();
                } else {
                    break;
                }
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) readLine(now);
        // Called on every wakeup, even without new bytes, because the framer releases a frame only
        // once the silence after it has passed.
        takeFrames(now);
        if (pending_.active && now >= pending_.due) {
            finishAnswer(now);
            // Requests queued during a late answer are handled only after that answer has gone
            // out.
            takeHeardMeanwhile(now);
        }
        if (faults_.idleGarbageMs() > 0 && now >= nextGarbage_) {
            // Noise is sent only when no answer is pending and no frame is being received; the
            // timer moves on in either case, so a skipped burst is not made up.
            if (!pending_.active && framer_.idle()) {
                const Bytes noise = faults_.garbage();
                writeLine(noise.data(), noise.size());
                trace("idle noise " + trafficText(Protocol::Rtu, noise));
            }
            nextGarbage_ = now + faults_.idleGarbageMs();
        }
    }
    // On shutdown a pending answer goes out at once, and a final dump is written.
    if (pending_.active) finishAnswer(nowMs());
    writeDump();
}

void Simulator::readLine(Millis now)
{
    std::uint8_t buffer[512];
    // Drains everything available. Bytes that arrive during silence or shelf mode are read and
    // discarded, so they never form a frame later.
    for (;;) {
        const std::size_t n = readLineBytes(buffer, sizeof buffer);
        if (n == 0) break;
        // While it is silent the device hears nothing at all.
        if (now < silentUntil_ || device_.inShelfMode()) continue;
        framer_.feed(buffer, n, now);
    }
}

std::size_t Simulator::readLineBytes(std::uint8_t* buffer, std::size_t capacity)
{
    return overTcp() ? tcp_.read(buffer, capacity) : pty_.read(buffer, capacity);
}

void Simulator::writeLine(const std::uint8_t* data, std::size_t length)
{
    if (overTcp()) tcp_.write(data, length);
    else pty_.write(data, length);
}

void Simulator::takeFrames(Millis now)
{
    // Frames are handled in the order the framer completed them, each with the same `now`.
    ReceivedFrame frame;
    while (framer_.next(frame, now)) handleFrame(frame, now);
}

void Simulator::handleFrame(const ReceivedFrame& frame, Millis now)
{
    const LineConfig line = device_.line();
    const std::string rx = "rx " + trafficText(line.protocol, frame.raw);
    // What the program set on its port: a real line at another speed or
    // stop-bit count would deliver only garbage.
    // Over TCP the frames travel unchanged, whatever the master's line settings.
    const LineShape shape = overTcp() ? LineShape{line.speed, line.stopBits} : pty_.shape();
    // Over the pseudo-terminal, a master whose port speed or stop bits differ from the device's
    // gets no reaction at all, as on a real line.
    if (shape.speed != line.speed || shape.stopBits != line.stopBits) {
        trace(rx + " | garbled: port at " + std::to_string(shape.speed) + " bit/s " + std::to_string(shape.stopBits) +
              " stop, device at " + std::to_string(line.speed) + " bit/s " + std::to_string(line.stopBits) + " stop");
        return;
    }
    if (!frame.sound) {
        trace(rx + " | bad frame or checksum, ignored");
        return;
    }
    if (pending_.active) {
        // A device slow to fetch one register still hears the line meanwhile.
        if (pending_.late && heardMeanwhile_.size() < kMaxHeardMeanwhile) {
            heardMeanwhile_.push_back(frame);
            trace(rx + " | heard while answering late, answered next");
            return;
        }
        trace(rx + " | still answering, ignored");
        return;
    }
    // The fault checks apply only to requests addressed to the first device, so the extra devices
    // and broadcasts to address 0 are never silenced by them.
    if (frame.message[0] == line.address && (!faults_.admitRequest() || faults_.silentFor(frame.message))) {
        trace(rx + " | silent (fault)");
        return;
    }
    if (frame.message[0] == 0) {
        // A broadcast reaches every instrument on the line; none answers it.
        for (DeviceModel* other : others_) applyAfterAnswer(*other, other->handle(frame.message), now);
    }
    // For a broadcast, deviceFor falls back to the first device, unless an extra device has
    // address 0, so it handles the request after the extra devices have.
    DeviceModel& target = deviceFor(frame.message[0]);
    Reply reply = target.handle(frame.message);
    // Requests that get no answer, such as broadcasts, apply their effects at once, since nothing
    // is waiting to be sent.
    if (!reply.answer) {
        trace(rx + " | " + reply.summary);
        applyAfterAnswer(target, reply, now);
        return;
    }
    std::string note;
    Bytes message = reply.message;
    // shapeAnswer may change the message or decide to drop it. A dropped answer is still
    // scheduled, so the device stays busy for the usual time and then only traces it.
    const bool send = faults_.shapeAnswer(line.protocol, message, note);
    pending_ = PendingAnswer{};
    pending_.active = true;
    pending_.reply = reply;
    pending_.device = &target;
    pending_.dropped = !send;
    pending_.frame = frameMessage(line.protocol, message);
    // The frame is spoiled after framing, so a corrupted checksum reaches the master.
    faults_.spoilFrame(line.protocol, pending_.frame);
    pending_.traffic = rx + " | " + reply.summary + (note.empty() ? "" : " | " + note);
    // On a line as slow as its speed the request is whole only its wire time
    // after its first byte, and the answer takes its own after the frame gap.
    Millis heard = now;
    int delay = options_.responseDelayMs;
    // Example: an 8-byte request of 10-bit characters at 9600 bit/s is whole 9 ms after its first
    // byte. The delay then adds the frame gap and the answer's own wire time.
    if (options_.emulateBaud) {
        heard = std::max(now, frame.firstByte + wireTimeMs(frame.raw.size(), line));
        delay += frameGapMs(line) + wireTimeMs(pending_.frame.size(), line);
    }
    // Lateness applies only to the first device's address; it also lets the line be heard
    // meanwhile.
    if (const int lateBy = faults_.lateByFor(frame.message); lateBy > 0 && frame.message[0] == line.address) {
        delay += lateBy;
        pending_.late = true;
        pending_.traffic += " | " + std::to_string(lateBy) + " ms late (fault)";
    }
    pending_.due = heard + delay;
    // With no delay at all, the answer goes out within this call.
    if (pending_.due <= now) finishAnswer(now);
}

void Simulator::takeHeardMeanwhile(Millis now)
{
    // A device that went silent after its answer heard nothing meanwhile either.
    if (now < silentUntil_ || device_.inShelfMode()) heardMeanwhile_.clear();
    // Stops as soon as a handled request leaves a new pending answer; the rest wait for that
    // answer to finish.
    while (!pending_.active && !heardMeanwhile_.empty()) {
        const ReceivedFrame frame = heardMeanwhile_.front();
        heardMeanwhile_.pop_front();
        handleFrame(frame, now);
    }
}

void Simulator::finishAnswer(Millis now)
{
    if (!pending_.dropped) {
        writeLine(pending_.frame.data(), pending_.frame.size());
        trace(pending_.traffic + " | tx " + trafficText(device_.line().protocol, pending_.frame));
    } else {
        trace(pending_.traffic);
    }
    pending_.active = false;
    // Effects are applied only after the answer is written, so it still leaves under the old line
    // settings before a new speed or a silence takes hold.
    applyAfterAnswer(pending_.device ? *pending_.device : device_, pending_.reply, now);
}

DeviceModel& Simulator::deviceFor(std::uint8_t address)
{
    // The extra devices are searched first, so one sharing the first device's address answers in
    // its place.
    for (DeviceModel* other : others_)
        if (other->line().address == address) return *other;
    return device_;
}

void Simulator::applyAfterAnswer(DeviceModel& device, const Reply& reply, Millis now)
{
    if (reply.lineChanges) {
        // The framer follows only device_'s line, so it is reset only when device_ changes;
        // clearing it discards bytes received under the old settings.
        device.setLine(reply.newLine);
        if (&device != &device_) {
            // Only its address can move away from the shared line.
            trace("slave " + std::to_string(reply.newLine.address) + " now " + reply.newLine.text());
        } else {
            configureFramer();
            framer_.clear();
            trace("line now " + reply.newLine.text());
        }
    }
    // Silence and shelf mode act on the shared framer, so only the first device can impose them.
    if (&device != &device_) return;
    if (reply.silenceMs > 0) {
        silentUntil_ = now + reply.silenceMs;
        framer_.clear();
        trace("silent for " + std::to_string(reply.silenceMs) + " ms");
    }
    if (reply.entersShelfMode) {
        device_.enterShelfMode();
        framer_.clear();
        trace("shelf mode: no more answers");
    }
}

void Simulator::writeDump()
{
    if (options_.dumpFile.empty()) return;
    // Written aside and renamed, so a reader never sees half a dump.
    const std::string temporary = options_.dumpFile + ".part";
    {
        // If writing fails, the .part file stays behind and the previous dump is left as it was.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << device_.dumpText();
        if (!out) return;
    }
    // The rename replaces the dump in one step when both names are on the same file system.
    if (std::rename(temporary.c_str(), options_.dumpFile.c_str()) == 0) say("dump: " + options_.dumpFile);
}

int runSimulator(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    // Errors exit with 1; help, version and a normal end of serving exit with 0.
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        // One line and where to look, as the other programs do: a usage error is no place for the whole help.
        std::fprintf(stderr, "setwright-sim: %s\n(setwright-sim --help tells the options)\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::fputs(platform::versionLine("setwright-sim").c_str(), stdout);
        return 0;
    }
    DeviceModel device;
    std::string description;
    const bool built = buildDevice(options, executablePath(), device, description, error);
    // Called after every buildDevice, whether or not the build succeeded.
    cleanupLibraryLink();
    if (!built) {
        std::fprintf(stderr, "setwright-sim: %s\n", error.c_str());
        return 1;
    }

    // Signals arrive through a descriptor so that the loop sees them in poll().
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    // The signals are blocked before signalfd, so they no longer end the process by default and
    // are read only in serve().
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::fprintf(stderr, "setwright-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    // Further instruments on the same line: the same options but model, serial and address.
    std::vector<std::unique_ptr<DeviceModel>> extras;
    std::vector<DeviceModel*> others;
    // Each extra device copies every option, line and fault setting included, and then clears the
    // identity fields, so its version, type and texts come from its own model in the library.
    for (const ExtraDevice& extra : options.extraDevices) {
        SimOptions own = options;
        own.model = extra.model;
        own.serial = extra.serial;
        own.line.address = extra.address;
        own.version.clear();
        own.type.clear();
        own.modelText.clear();
        own.options.clear();
        own.optionsGiven = false;
        own.codeLetter.clear();
        own.modelCode = 0;
        own.presets.clear();
        // extras owns the devices, and `others` holds plain pointers to them; both live until this
        // function returns, longer than the simulator.
        extras.push_back(std::make_unique<DeviceModel>());
        std::string extraDescription;
        const bool extraBuilt = buildDevice(own, executablePath(), *extras.back(), extraDescription, error);
        cleanupLibraryLink();
        if (!extraBuilt) {
            std::fprintf(stderr, "setwright-sim: %s\n", error.c_str());
            return 1;
        }
        others.push_back(extras.back().get());
        std::fprintf(stderr, "setwright-sim: also %s\n", extraDescription.c_str());
    }

    Simulator simulator(options, device, others);
    if (!simulator.open(error)) {
        std::fprintf(stderr, "setwright-sim: %s\n", error.c_str());
        ::close(signalFd);
        return 1;
    }
    // The port path goes to standard output for programs that start the simulator; the description
    // goes to standard error.
    say("port: " + simulator.portPath());
    std::fprintf(stderr, "setwright-sim: %s on %s%s\n", description.c_str(), simulator.portPath().c_str(),
                 options.link.empty() ? "" : (" (" + options.link + ")").c_str());
    simulator.serve(signalFd);
    ::close(signalFd);
    return 0;
}

}  // namespace sim
