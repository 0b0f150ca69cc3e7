/*
 * Builds a test session around a main window, either offline or connected to a simulator process
 * through a port in a private ports folder, plus a second window that only loads saved files back.
 * The walk edits through the WindowDriver and leaves a control in one of four Leave ways;
 * shownAgainstStored then compares what the control shows with the stored parameter. mismatches()
 * widens that check in order: stored values first, then with a simulator a Write and the
 * simulator's dump, then a saved .kvc file, and last what the reader window shows after loading
 * it. Each check returns lines of "name: shown ... but ...", or "" when all agree.
 */
#include "TypedSession.h"

#include "OfflineSession.h"
#include "controller/ConfigurationText.h"
#include "definitions/IniFile.h"
#include "definitions/Stringhelperclass.h"
#include "portsetup/Modbus.h"
#include "pages/Tabviewclass.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace typingtest {

namespace {

using platform::MessageAnswer;

std::string shortest(float value)
{
    char buffer[48];
    // to_chars with no format gives the shortest text that reads back to the same float, so 0.1f
    // prints "0.1" and reports can be compared exactly.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

bool readFloat(const QString& text, float& value)
{
    bool ok = false;
    value = static_cast<float>(QString(text).replace(',', '.').toDouble(&ok));
    return ok;
}

std::string twoDigits(std::int64_t value)
{
    char text[24];
    // %02lld pads to at least two digits: 7 becomes "07", while 123 stays "123".
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

// A clock value as its picker shows it, or "" for a picker the check leaves out.
std::string clockText(const Parameter& parameter, const QWidget* control)
{
    const std::int64_t v = parameter.value;
    // A date picker reads the value as pairs of decimal digits, year, month and day, with "20"
    // before the year.
    if (qobject_cast<const QDateEdit*>(control) != nullptr)
        return "20" + twoDigits(v / 10000 % 100) + "-" + twoDigits(v / 100 % 100) + "-" + twoDigits(v % 100);
    // Names starting with LOGDAI hold hours and minutes only, so 930 reads "09:30". Other times
    // also hold seconds, so 93005 reads "09:30:05".
    if (parameter.name.rfind("LOGDAI", 0) == 0) return twoDigits(v / 100) + ":" + twoDigits(v % 100);
    return twoDigits(v / 10000) + ":" + twoDigits(v / 100 % 100) + ":" + twoDigits(v % 100);
}

std::string line(const std::string& name, const std::string& place, const QString& shown, const std::string& there)
{
    return name + ": shown '" + shown.toStdString() + "' but " + place + " '" + there + "'\n";
}

// The device clock's pickers are no setting: their buttons write them.
bool checked(const Parameter& parameter) { return parameter.name != "NZLTIME" && parameter.name != "NZLDATE"; }

std::string storedText(const Parameter& parameter)
{
    if (parameter.isText()) return parameter.textValue;
    if (parameter.isFloat()) return shortest(parameter.floatValue);
    return std::to_string(parameter.value);
}

// The device fills a text with blanks, which its dump leaves out.
std::string deviceText(const Parameter& parameter)
{
    std::string text = storedText(parameter);
    if (parameter.isText())
        while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

const char* nameOf(Leave how)
{
    switch (how) {
    case Leave::Tab: return "Tab";
    case Leave::OtherPage: return "another page";
    case Leave::Write: return "Write";
    case Leave::Save: return "Save";
    }
    // Covers a value outside the four named ones.
    return "?";
}

TypedSession::TypedSession(const std::string& model, bool device, const std::string& options)
{
    // Each session gets its own program folder. A .keep file is written in its ports folder, and
    // the variable is overwritten (flag 1), replacing the folder the test environment chose.
    program_ = std::make_unique<apptest::SourceProgramFolder>();
    const std::string ports = program_->folder.file("ports");
    program_->folder.write("ports/.keep", "");
    ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
    if (device) {
        dumpPath_ = program_->folder.file("device.dump");
        // The simulator links through COM9 in that ports folder, which SelectPort(9) below
        // selects. Its dump file is what shownAgainstDevice reads the instrument from.
        std::vector<std::string> args{"--model",   model, "--serial", "12345", "--model-code",
                                      simtest::modelCodeFor(model), "--library", simtest::shippedLibrary(),
                                      "--link", ports + "/COM9", "--dump", dumpPath_};
        if (!options.empty()) args.insert(args.end(), {"--options", options});
        sim_ = std::make_unique<simtest::SimProcess>(args);
        // When the simulator does not start, no window is made, so the destructor's window steps
        // are skipped.
        if (!sim_->started()) return;
    }
    window_ = std::make_unique<TEConfigForm>();
    window_->setProgressTailMs(10);
    window_->show();
    person_ = std::make_unique<testsupport::WindowDriver>(*window_);
    if (device) {
        window_->modbus->SelectPort(9);
        person_->messages.answerWith({MessageAnswer::Yes});
        person_->press(window_->menuConnectDevice);
        // Ready only when the session switched to device mode and built pages.
        ready_ = window_->session().sessionMode == SessionMode::smDevice && !window_->pages().empty();
    } else {
        ready_ = apptest::openOffline(*window_, model) && window_->session().sessionMode == SessionMode::smOffline;
    }
    // Cleared so that only later edits set it; mismatches() reads it after Write.
    window_->session().configChanged = false;
    // The reader window is shown after the person's window, so activate() gives the activation
    // back to the person's window.
    reader_ = std::make_unique<TEConfigForm>();
    reader_->show();
    person_->activate();
}

TypedSession::~TypedSession()
{
    if (window_ != nullptr) {
        // The change flag is cleared and two OKs are queued, so leaving device or offline mode is
        // not left waiting on a question.
        window_->session().configChanged = false;
        person_->messages.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
        if (window_->session().sessionMode == SessionMode::smDevice) window_->btnConnectDeviceClick();
        if (window_->session().sessionMode == SessionMode::smOffline) apptest::leaveOffline(*window_);
    }
    // Torn down in dependence order: the driver before the windows it refers to, the windows
    // before the simulator they talk to, and the folder last.
    person_.reset();
    reader_.reset();
    window_.reset();
    sim_.reset();
    program_.reset();
    ::unsetenv("SETWRIGHT_PORTS_DIR");
}

bool TypedSession::focus(const std::string& name)
{
    // A page is opened only when the shown page lacks the control.
    if (person_->control(name) == nullptr && !person_->openPageOf(name)) return false;
    person_->click(person_->control(name));
    return true;
}

void TypedSession::leave(Leave how)
{
    switch (how) {
    case Leave::Tab:
        person_->tab();
        break;
    case Leave::OtherPage: {
        const TabView* shown = person_->shownPage();
        // Opens the first page in tree order whose caption differs from the shown page's; on the
        // home page that is simply the first page.
        for (const std::string& caption : person_->pageCaptions()) {
            if (shown != nullptr && caption == shown->caption()) continue;
            person_->openPage(caption);
            break;
        }
        break;
    }
    case Leave::Write:
        person_->write();
        break;
    case Leave::Save:
        // Always the same file, which mismatches() reuses when the last leave was Save.
        person_->save(file("left-by-save.kvc"));
        break;
    }
}

std::string TypedSession::shownAgainstStored(const std::string& name)
{
    Parameter* parameter = this->parameter(name);
    if (parameter == nullptr) return name + ": not in the model\n";
    // Opens the control's page when it is not shown, so this check may change which page is shown.
    if (person_->control(name) == nullptr && !person_->openPageOf(name)) return name + ": on no page\n";
    QWidget* control = person_->control(name);
    TabView* page = person_->shownPage();
    const QString shown = testsupport::WindowDriver::shows(control);
    if (!checked(*parameter)) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Floats are compared as numbers, not text, so "1,50" and "1.5" both match 1.5f; the
        // report gives the shortest stored text.
        if (parameter->isFloat()) {
            float typed = 0.0f;
            if (!readFloat(shown, typed) || typed != parameter->floatValue)
                return line(name, "stored", shown, shortest(parameter->floatValue));
            return {};
        }
        // Other edits compare their text with the page's own rendering of the value, passing the
        // edit's linearization flag on.
        const std::string stored = page->shownText(*parameter, edit->property("linearization").toBool());
        return shown.toStdString() == stored ? std::string() : line(name, "stored", shown, stored);
    }
    if (qobject_cast<QDateTimeEdit*>(control) != nullptr) {
        const std::string stored = clockText(*parameter, control);
        return shown.toStdString() == stored ? std::string() : line(name, "stored", shown, stored);
    }
    const int checkedIndex = person_->checkedChoice(name);
    // COMADDLEGONOFF is left out. For every other parameter, the checked tag must equal the stored
    // value, or -1 when nothing is checked.
    if (name != "COMADDLEGONOFF" && checkedIndex != parameter->value)
        return line(name, "stored choice", QString::number(checkedIndex), std::to_string(parameter->value));
    return {};
}

std::string TypedSession::shownAgainstDevice(const std::string& name)
{
    // The dump is read once per call, then searched for both names.
    const std::string dump = sim_->dump(dumpPath_);
    std::string found;
    // Each name is checked together with its SIGN-prefixed partner; a name the model lacks is
    // skipped.
    for (const std::string& held : {name, "SIGN" + name}) {
        const Parameter* parameter = this->parameter(held);
        if (parameter == nullptr || !checked(*parameter)) continue;
        // Only access 1 is written (the automatic K-factor unit whatever its access); others, such as a service
        // pass code, are edited for the file alone.
        if (parameter->access != 1 && held != "FLOWMTRAUTOKUNIT") continue;
        const std::string there = simtest::dumpValue(dump, held);
        // Parameters without a register of their own are not on the device.
        if (there == "<missing>") continue;
        // Texts compare with trailing blanks removed; the report still shows the stored text.
        if (there != deviceText(*parameter))
            found += line(held, "the device holds", QString::fromStdString(storedText(*parameter)), there);
    }
    return found;
}

std::string TypedSession::shownAgainstFile(const std::string& name, const std::string& kvc)
{
    IniFile saved;
    // A file that cannot be loaded is reported as one line rather than stopping the check.
    if (!saved.load(kvc)) return name + ": no file " + kvc + "\n";
    std::string found;
    for (const std::string& held : {name, "SIGN" + name}) {
        const Parameter* parameter = this->parameter(held);
        if (parameter == nullptr) continue;
        // Values are read from the section named by the parameter's menu title in upper case; a
        // parameter whose menu has no title is skipped.
        const auto title = window_->dataController.device.menuTitles.find(parameter->menu);
        if (title == window_->dataController.device.menuTitles.end()) continue;
        const std::string there = saved.readString(stringhelper::toUpper(title->second), held, "<missing>");
        bool same = false;
        if (parameter->isText())
            same = there == parameter->textValue;
        else if (parameter->isFloat())
            same = configtext::parseFloat(there) == parameter->floatValue;
        else if (const auto whole = configtext::parseWhole(there))
            same = !whole->tooLarge && whole->negative == (parameter->value < 0) &&
                   whole->magnitude == static_cast<std::uint64_t>(parameter->value < 0 ? -parameter->value
                                                                                      : parameter->value);
        if (!same) found += line(held, "the file holds", QString::fromStdString(storedText(*parameter)), there);
    }
    return found;
}

std::string TypedSession::shownAfterLoading(const std::vector<std::string>& names, const std::string& kvc)
{
    // What this window shows, before another takes the activation.
    std::vector<QString> shown;
    for (const std::string& name : names) {
        // Pages are opened and read in this window first, since the reader takes the activation
        // later.
        if (person_->control(name) == nullptr) person_->openPageOf(name);
        shown.push_back(person_->shows(name));
    }
    std::string found;
    {
        // The reader's driver makes the reader the active window. Its block ends before activate()
        // hands the activation back.
        testsupport::WindowDriver reader(*reader_);
        reader.messages.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
        // A reader left in an earlier session leaves it first, so each load starts from no
        // session.
        if (reader_->session().sessionMode != SessionMode::smNone) apptest::leaveOffline(*reader_);
        reader.load(kvc);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (!reader.openPageOf(name)) {
                found += name + ": on no page of a window that loaded the file\n";
                continue;
            }
            const QString again = reader.shows(name);
            const Parameter* mine = parameter(name);
            Parameter* theirs = reader_->dataController.FindParameter(name);
            // Floats are judged by the values the two windows hold, since their texts may differ;
            // other checked values are judged by what the two windows show.
            if (mine->isFloat() && theirs->floatValue != mine->floatValue)
                found += line(name, "a window that loaded the file holds", shown[i], shortest(theirs->floatValue));
            else if (checked(*mine) && again != shown[i])
                found += line(name, "a window that loaded the file shows", shown[i], again.toStdString());
        }
    }
    person_->activate();
    return found;
}

std::string TypedSession::mismatches(const std::vector<std::string>& names, Leave left)
{
    std::string found;
    for (const std::string& name : names) found += shownAgainstStored(name);
    // When any control disagrees with its stored value, the device, file and reader stages are
    // skipped.
    if (!found.empty()) return found;
    if (sim_ != nullptr) {
        // Write is pressed only if the last leave was not already Write. A change flag still set
        // afterwards means the write did not take.
        if (left != Leave::Write) person_->write();
        if (window_->session().configChanged) found += "Write left the configuration unwritten\n";
        for (const std::string& name : names) found += shownAgainstDevice(name);
    }
    std::string kvc = file("left-by-save.kvc");
    // After a Save leave, the file that Save wrote is checked. Otherwise a new numbered file,
    // check-1.kvc, then check-2.kvc and so on, is saved so that earlier files stay.
    if (left != Leave::Save) {
        kvc = file("check-" + std::to_string(++saves_) + ".kvc");
        if (!person_->save(kvc)) found += "Save asked nothing\n";
    }
    for (const std::string& name : names) found += shownAgainstFile(name, kvc);
    // The reader check runs last, even when the file check already found something.
    return found + shownAfterLoading(names, kvc);
}

}  // namespace typingtest
