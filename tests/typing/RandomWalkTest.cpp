// A seeded random walk over the pages of every shipped model: a person clicks
// into a random control, types a random text (valid or not), and leaves it by
// Tab, by another page, by Save or by Write. After every leave the control
// shows its stored value; after each model's walk every touched value is also
// what the file holds, what a window that loads the file shows and, against
// the simulator, what the instrument holds.
//
// SETWRIGHT_WALK_SEED and SETWRIGHT_WALK_STEPS (steps per model) make longer
// or other walks; scripts/random-walk.sh sets them. A failure names the seed
// and the steps that led to it.
#include "TypedSession.h"

#include "pages/Tabviewclass.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace {

using typingtest::Leave;
using typingtest::TypedSession;

constexpr unsigned kDefaultSeed = 20261213;
constexpr int kDefaultSteps = 30;
constexpr int kStepsBetweenFullChecks = 10;

unsigned long setting(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// Every model of the shipped library, once, by the name the offline selection lists it under.
std::vector<std::string> shippedModels()
{
    std::set<std::string> models;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SETWRIGHT_SOURCE_DIR) + "/lib/cfg/dev")) {
        if (entry.path().extension() != ".cfg") continue;
        std::ifstream definition(entry.path());
        for (std::string line; std::getline(definition, line);) {
            if (line.rfind("ID=", 0) != 0) continue;
            const std::string id = line.substr(3, line.find(';') - 3);
            // The selection lists the RALIZ family's files under the family's name with the ID after it.
            const std::string stem = entry.path().stem().string();
            models.insert(stem.rfind("RALIZ", 0) == 0 ? stem.substr(0, stem.find('-')) + " (" + id + ")" : id);
            break;
        }
    }
    return {models.begin(), models.end()};
}

class Walker {
public:
    Walker(TypedSession& session, unsigned seed) : session_(session), random_(seed) {}

    // One step; returns what it did, for the trace.
    std::string step()
    {
        testsupport::WindowDriver& person = session_.person();
        const std::vector<std::string> pages = person.pageCaptions();
        if (pages.empty()) return "no pages";
        const std::string page = pages[pick(pages.size())];
        person.openPage(page);
        std::vector<QWidget*> controls = usableControls();
        if (controls.empty()) return "page " + page + " has nothing to edit";
        QWidget* control = controls[pick(controls.size())];
        const std::string name = TabView::hintOf(control).toStdString();
        std::ostringstream did;
        did << "page '" << page << "', " << name;

        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            person.click(edit);
            const QString text = randomText(*edit);
            switch (pick(6)) {
            case 0:
                did << ": cleared";
                person.clearField();
                break;
            case 1:
                did << ": typed '" << text.toStdString() << "' at the end";
                person.key(Qt::Key_End);
                person.type(text);
                break;
            case 2:
                did << ": retyped '" << text.toStdString() << "' and undid it";
                person.retype(text);
                person.undo();
                break;
            default:
                did << ": retyped '" << text.toStdString() << "'";
                person.retype(text);
                break;
            }
        } else if (qobject_cast<QDateTimeEdit*>(control) != nullptr) {
            person.click(control);
            const int presses = 1 + static_cast<int>(pick(3));
            const bool up = pick(2) == 0;
            did << ": " << presses << (up ? " up" : " down");
            for (int i = 0; i < presses; ++i) person.key(up ? Qt::Key_Up : Qt::Key_Down);
        } else {
            std::vector<QRadioButton*> buttons;
            for (QRadioButton* button : control->findChildren<QRadioButton*>())
                if (button->isEnabled() && button->isVisible()) buttons.push_back(button);
            if (buttons.empty()) return did.str() + ": no choice to click";
            QRadioButton* button = buttons[pick(buttons.size())];
            did << ": choice " << TabView::tagOf(button);
            person.click(button);
        }
        const Leave how = randomLeave();
        did << ", left by " << nameOf(how);
        session_.leave(how);
        touched_.insert(name);
        lastFound_ = session_.shownAgainstStored(name);
        return did.str();
    }

    const std::string& lastFound() const { return lastFound_; }
    std::vector<std::string> touched() const { return {touched_.begin(), touched_.end()}; }

private:
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    // The shown page's controls a person can change: edits, pickers and choice sets, enabled.
    std::vector<QWidget*> usableControls()
    {
        std::vector<QWidget*> found;
        TabView* page = session_.person().shownPage();
        if (page == nullptr) return found;
        for (QGroupBox* box : page->boxes()) {
            for (QWidget* widget : box->findChildren<QWidget*>()) {
                const QString hint = TabView::hintOf(widget);
                if (hint.isEmpty() || !widget->isEnabled() || !widget->isVisible()) continue;
                // The clocks are written by their buttons or at once, and run on: no setting to hold.
                if (hint == "LOGTIME" || hint == "LOGDATE" || hint == "NZLTIME" || hint == "NZLDATE") continue;
                if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QDateTimeEdit*>(widget) != nullptr)
                    found.push_back(widget);
                else if (widget->objectName() == "choices" + hint)
                    found.push_back(widget);
            }
        }
        return found;
    }

    QString randomText(const QLineEdit& edit)
    {
        const int length = std::max(1, edit.property("typedMaxLength").toInt());
        QString text;
        if (edit.property("keys").toString() == "text") {
            static const QString extra = QStringLiteral("0 -.,");
            const int count = static_cast<int>(pick(static_cast<std::size_t>(length) + 3));
            for (int i = 0; i < count; ++i)
                text += pick(4) == 0 ? extra.at(static_cast<int>(pick(static_cast<std::size_t>(extra.size()))))
                                     : QChar(static_cast<char16_t>(u'!' + pick(94)));
            return text;
        }
        switch (pick(8)) {
        case 0: return QStringLiteral("0");
        case 1: return QStringLiteral("-") + QString::number(pick(1000));
        case 2: return QString::number(pick(100)) + (pick(2) == 0 ? "." : ",") + QString::number(pick(100));
        case 3: return QStringLiteral("12a");
        case 4: return pick(2) == 0 ? QStringLiteral(".") : QStringLiteral("-");
        case 5: return QString(length + 1, QChar(u'9'));
        default: {
            const int digits = 1 + static_cast<int>(pick(static_cast<std::size_t>(length)));
            for (int i = 0; i < digits; ++i) text += QChar(static_cast<char16_t>(u'0' + pick(10)));
            return text;
        }
        }
    }

    Leave randomLeave()
    {
        const std::size_t roll = pick(10);
        if (roll < 5) return Leave::Tab;
        if (roll < 8) return Leave::OtherPage;
        if (roll < 9 || !session_.device()) return Leave::Save;
        return Leave::Write;
    }

    TypedSession& session_;
    std::mt19937 random_;
    std::set<std::string> touched_;
    std::string lastFound_;
};

void walk(TypedSession& session, const std::string& model)
{
    const auto told = session.person().messages.shown();
    ASSERT_TRUE(session.ready()) << model << (told.empty() ? std::string() : ": " + told.back().text);
    const unsigned seed = static_cast<unsigned>(setting("SETWRIGHT_WALK_SEED", kDefaultSeed));
    const int steps = static_cast<int>(setting("SETWRIGHT_WALK_STEPS", kDefaultSteps));
    Walker walker(session, seed + static_cast<unsigned>(std::hash<std::string>{}(model) % 1000));
    std::vector<std::string> trace;
    const auto failed = [&](const std::string& found, int step) {
        std::string done;
        for (const std::string& line : trace) done += "  " + line + "\n";
        return model + ", seed " + std::to_string(seed) + ", step " + std::to_string(step) + ":\n" + found +
               "after:\n" + done;
    };
    for (int i = 1; i <= steps; ++i) {
        trace.push_back(walker.step());
        if (!walker.lastFound().empty()) FAIL() << failed(walker.lastFound(), i);
        // Now and then, and at the end, every value touched so far everywhere else too.
        if (i % kStepsBetweenFullChecks == 0 || i == steps) {
            const std::string found = session.mismatches(walker.touched());
            if (!found.empty()) FAIL() << failed(found, i);
        }
    }
}

class RandomWalk : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomWalk, OfflineEveryLeaveShowsWhatIsStored)
{
    TypedSession session(GetParam(), false);
    walk(session, GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, RandomWalk, ::testing::ValuesIn(shippedModels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(RandomWalkOnTheSimulator, EveryLeaveShowsWhatTheInstrumentHolds)
{
    TypedSession session("S482-P", true, "EG-TA-ZL");
    walk(session, "S482-P");
}

}  // namespace
