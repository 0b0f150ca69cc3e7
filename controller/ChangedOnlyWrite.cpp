/*
 * Writes only what needs writing. changedSentByWrite picks the parameters the user changed,
 * reaching a factor through its point, the K-factor group when the unit changed, and clocks.
 * readDevice reads just those from the device and leaves the configuration as it was. planOf
 * compares what came back with what would be sent, and writePlan or writePlanReadingBack sends the
 * plan. Values are compared by the bytes they put on the wire. The transfer's read and write
 * limits and the parameterSent listener are controller state; scoped guards set them for one
 * operation and clear them on every path.
 */
#include "controller/ChangedOnlyWrite.h"

#include "controller/ChangeLog.h"
#include "controller/ChangedValues.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"
#include "controller/WriteVerification.h"
#include "modbus/Modthread.h"

#include <algorithm>
#include <functional>
#include <set>

namespace changedonly {
namespace {

// The limits last for one operation, whatever way it ends.
class LimitScope {
public:
    explicit LimitScope(DataController& controller) : controller_(controller) {}
    ~LimitScope() { controller_.transfer().clearLimits(); }
    LimitScope(const LimitScope&) = delete;
    LimitScope& operator=(const LimitScope&) = delete;

private:
    DataController& controller_;
};

Parameter* pairedFactor(const DataController& controller, const Parameter& parameter)
{
    // Only a frequency linearization point has a paired factor. An empty factor name, or one the
    // controller does not know, gives null.
    if (controller::rolesOf(parameter).linearization != controller::Linearization::Frequency) return nullptr;
    const std::string name = DataController::PairedFactorName(parameter.getName());
    return name.empty() ? nullptr : controller.FindParameter(name);
}

// What goes on the wire for `parameter` holding `value`: two values the device cannot tell apart compare equal.
std::vector<std::uint8_t> wireBytes(const Parameter& parameter, const ValueSnapshot& value)
{
    // A copy takes the value, so the parameter itself is untouched; WrittenBytes of the copy is
    // what a write would send.
    Parameter held = parameter;
    held.restore(value);
    return DataController::WrittenBytes(held);
}

bool sameOnWire(const Parameter& parameter, const ValueSnapshot& a, const ValueSnapshot& b)
{
    return wireBytes(parameter, a) == wireBytes(parameter, b);
}

// Whether the device holds what the configuration would write: the value, and a point's factor too.
bool deviceHolds(const DataController& controller, const Parameter& parameter, const DeviceValue& device)
{
    if (!sameOnWire(parameter, parameter.snapshot(), device.value)) return false;
    const Parameter* factor = pairedFactor(controller, parameter);
    if (factor == nullptr) return true;
    // A factor the read did not fill counts as not held, so its point is written.
    return device.factor && sameOnWire(*factor, factor->snapshot(), *device.factor);
}

// Whether the device still holds what the program knew it to (nothing known: yes).
bool deviceHoldsExpected(const DataController& controller, const Parameter& parameter, const DeviceValue& device)
{
    // A clock runs by itself: another time than the read gave is no one's change to ask about.
    if (controller::rolesOf(parameter).runningValue()) return true;
    // Without an expected value there is nothing to contradict. A factor is only compared when
    // both its expected and its read value are known.
    if (device.expected && !sameOnWire(parameter, *device.expected, device.value)) return false;
    const Parameter* factor = pairedFactor(controller, parameter);
    if (factor == nullptr || !device.expectedFactor || !device.factor) return true;
    return sameOnWire(*factor, *device.expectedFactor, *device.factor);
}

// What the program knows the device to hold of a value, before a read replaces it.
std::optional<ValueSnapshot> knownOnDevice(const ValueOrigin& origin)
{
    // The last read wins over the baseline; with neither, nothing is known.
    if (origin.lastRead) return origin.lastRead;
    if (origin.baseline) return origin.baseline->value;
    return std::nullopt;
}

bool tiedToKFactorUnit(const Parameter& parameter)
{
    return controller::rolesOf(parameter).kFactor != controller::KFactor::None;
}

}  // namespace

bool WritePlan::holds(const Parameter& parameter) const
{
    return std::any_of(writes.begin(), writes.end(), [&](const PlannedWrite& w) { return w.parameter == &parameter; });
}

std::vector<Parameter*> sentByWrite(const DataController& controller, const std::vector<int>& menus)
{
    std::vector<Parameter*> sent;
    std::vector<Parameter*> units;
    // Menus are walked in menuTitles order, and an empty `menus` means every menu. Example: menu 1
    // holds A and unit U, and menu 2 holds B; the result is U, A, B.
    for (const auto& [number, title] : controller.device.menuTitles) {
        if (!menus.empty() && std::find(menus.begin(), menus.end(), number) == menus.end()) continue;
        for (Parameter* parameter : controller.ParametersOfMenu(number)) {
            if (!controller.SentByWrite(*parameter)) continue;
            // The unit goes before every menu.
            if (controller::rolesOf(*parameter).kFactorUnit) units.push_back(parameter);
            else sent.push_back(parameter);
        }
    }
    sent.insert(sent.begin(), units.begin(), units.end());
    return sent;
}

std::vector<Parameter*> changedSentByWrite(const DataController& controller)
{
    std::set<const Parameter*> wanted;
    for (Parameter* parameter : changes::changedParameters(controller)) {
        const controller::ParameterRoles roles = controller::rolesOf(*parameter);
        // A changed factor adds every point that names it as its paired factor. The factor itself
        // is not added, because it goes with each of those points.
        if (roles.linearization == controller::Linearization::Factor) {
            // The factor goes to the device only with its point.
            const std::string factorName = parameter->getName();
            for (Parameter* point : controller.parameters)
                if (DataController::PairedFactorName(point->getName()) == factorName) wanted.insert(point);
            continue;
        }
        wanted.insert(parameter);
    }
    const std::vector<Parameter*> sent = sentByWrite(controller);
    // The unit counts as changed only when a changed unit parameter is among those a write sends.
    const bool unitChanged = std::any_of(sent.begin(), sent.end(), [&](const Parameter* p) {
        return wanted.count(p) != 0 && controller::rolesOf(*p).kFactorUnit;
    });
    std::vector<Parameter*> scope;
    for (Parameter* parameter : sent) {
        // A clock goes out only once the user set it, and is never marked changed.
        const bool clock = controller::rolesOf(*parameter).runningValue();
        // The scope keeps sentByWrite's order.
        if (wanted.count(parameter) != 0 || clock || (unitChanged && tiedToKFactorUnit(*parameter)))
            scope.push_back(parameter);
    }
    return scope;
}

DeviceRead readDevice(DataController& controller, const std::vector<Parameter*>& scope, bool showProgress)
{
    DeviceRead read;
    struct Kept {
        Parameter* parameter;
        ValueSnapshot value;
        ValueOrigin origin;
        Parameter* factor;
        ValueSnapshot factorValue;
        ValueOrigin factorOrigin;
    };
    std::vector<Kept> kept;
    // Each value and origin is saved, then marked NotRead, so after the read a Device origin means
    // the read filled it.
    for (Parameter* parameter : scope) {
        Parameter* factor = pairedFactor(controller, *parameter);
        kept.push_back({parameter, parameter->snapshot(), parameter->origin, factor,
                        factor != nullptr ? factor->snapshot() : ValueSnapshot{},
                        factor != nullptr ? factor->origin : ValueOrigin{}});
        // A read that succeeds says so; one that fails leaves this, and so does a factor the read did not reach.
        parameter->origin.source = ValueSource::NotRead;
        if (factor != nullptr) factor->origin.source = ValueSource::NotRead;
    }
    {
        // The read is limited to the scope, and the limit is cleared at the end of the block even
        // if the read throws.
        LimitScope limit(controller);
        controller.transfer().limitReads(std::set<const Parameter*>(scope.begin(), scope.end()));
        read.started = controller.ReadConfiguration(read.message, {}, showProgress);
    }
    // False when there is no progress dialog.
    read.canceled = controller.ProgressDialog() != nullptr && controller.ProgressDialog()->CancelRequested();
    for (Kept& k : kept) {
        Parameter& parameter = *k.parameter;
        const bool arrived = read.started && parameter.getOrigin() == ValueSource::Device;
        if (arrived) {
            // Fields in order: the value read, its factor (set below), the expected value, and the
            // expected factor. The expected value comes from the saved origin, because the read
            // has replaced the live one.
            DeviceValue device{parameter.snapshot(), std::nullopt, knownOnDevice(k.origin), std::nullopt};
            if (k.factor != nullptr) device.expectedFactor = knownOnDevice(k.factorOrigin);
            // A factor the read did not fill is not known: its point goes as a full write sends it.
            if (k.factor != nullptr && k.factor->getOrigin() == ValueSource::Device) device.factor = k.factor->snapshot();
            read.values.emplace(&parameter, device);
        }
        // The configuration stays as it was; what the device gave is what it held before the write.
        parameter.restore(k.value);
        const std::optional<ValueSnapshot> lastRead =
            arrived ? std::optional<ValueSnapshot>(read.values.at(&parameter).value) : std::nullopt;
        parameter.origin = k.origin;
        // After a started read, a parameter that did not arrive gets an empty lastRead. When the
        // read never started, the origin is exactly as it was.
        if (read.started) parameter.origin.lastRead = lastRead;
        if (k.factor != nullptr) {
            k.factor->restore(k.factorValue);
            k.factor->origin = k.factorOrigin;
            // Left as it was before the read when the point did not arrive, and empty when the
            // point arrived but its factor was not filled.
            if (read.started && arrived) k.factor->origin.lastRead = read.values.at(&parameter).factor;
        }
    }
    return read;
}

WritePlan planOf(const DataController& controller, const std::vector<Parameter*>& scope, const DeviceValues& device)
{
    WritePlan plan;
    bool unitPlanned = false;
    for (Parameter* parameter : scope) {
        // Not read gives NotRead, a device value that differs gives Differs, and a value the
        // device already holds is skipped. A Differs whose device value also departs from the
        // expected one is listed in changedOnDevice.
        const auto found = device.find(parameter);
        if (found == device.end()) {
            plan.writes.push_back({parameter, PlannedWrite::Why::NotRead, std::nullopt});
        } else if (!deviceHolds(controller, *parameter, found->second)) {
            plan.writes.push_back({parameter, PlannedWrite::Why::Differs, found->second});
            if (!deviceHoldsExpected(controller, *parameter, found->second))
                plan.changedOnDevice.push_back(parameter);
        } else {
            continue;
        }
        if (controller::rolesOf(*parameter).kFactorUnit) unitPlanned = true;
    }
    // When no unit is planned, the plan is returned as built.
    if (!unitPlanned) return plan;
    // A new unit has the device take the K-factors anew: they go too, in their place.
    WritePlan tied;
    tied.readJustBefore = plan.readJustBefore;
    tied.changedOnDevice = std::move(plan.changedOnDevice);
    // The plan is rebuilt in scope order. Example: with scope U, K1, X, where U differs, K1 is
    // held and X is held, the result is U (Differs) and K1 (Tied, with its read value).
    for (Parameter* parameter : scope) {
        const auto planned = std::find_if(plan.writes.begin(), plan.writes.end(),
                                          [&](const PlannedWrite& w) { return w.parameter == parameter; });
        if (planned != plan.writes.end()) {
            tied.writes.push_back(*planned);
        } else if (tiedToKFactorUnit(*parameter)) {
            const auto found = device.find(parameter);
            tied.writes.push_back({parameter, PlannedWrite::Why::Tied,
                                   found != device.end() ? std::optional<DeviceValue>(found->second) : std::nullopt});
        }
    }
    return tied;
}

namespace {

// For one write of the plan: only its values are sent, and each the device
// acknowledged is from then on what the program knows the device to hold.
class PlannedWriteScope {
public:
    // Writes are limited to the planned parameters. The device is trusted once when readJustBefore
    // is set.
    PlannedWriteScope(DataController& controller, const WritePlan& plan)
        : controller_(controller), previous_(controller.parameterSent)
    {
        std::set<const Parameter*> planned;
        for (const PlannedWrite& write : plan.writes) planned.insert(write.parameter);
        controller.transfer().limitWrites(std::move(planned));
        if (plan.readJustBefore) controller.transfer().trustDeviceOnce();
        controller.parameterSent = [this](const Parameter& parameter, int result) {
            if (previous_) previous_(parameter, result);
            if (result != modbus::TransactionOk) return;
            // Looking the parameter up by name updates the controller's own objects. After an
            // acknowledged write, the point and its factor hold lastRead equal to what was sent.
            for (Parameter* sent : {controller_.FindParameter(parameter.getName()), pairedFactor(controller_, parameter)})
                if (sent != nullptr) sent->origin.lastRead = sent->snapshot();
        };
    }
    // Any unused device trust is taken back, the listener is restored and the limits are cleared,
    // on every exit from the write.
    ~PlannedWriteScope()
    {
        (void)controller_.transfer().takeDeviceTrust();
        controller_.parameterSent = previous_;
        controller_.transfer().clearLimits();
    }
    PlannedWriteScope(const PlannedWriteScope&) = delete;
    PlannedWriteScope& operator=(const PlannedWriteScope&) = delete;

private:
    DataController& controller_;
    std::function<void(const Parameter&, int)> previous_;
};

}  // namespace

bool writePlan(DataController& controller, const WritePlan& plan, std::string& message, bool showProgress,
               const std::vector<int>& menus)
{
    const PlannedWriteScope scope(controller, plan);
    return controller.WriteConfiguration(message, menus, showProgress);
}

verify::Outcome writePlanReadingBack(DataController& controller, const WritePlan& plan, bool showProgress,
                                     const std::vector<int>& menus)
{
    const PlannedWriteScope scope(controller, plan);
    return verify::writeAndReadBack(controller, menus, showProgress);
}

std::vector<configdiff::Difference> planTable(DataController& controller, const WritePlan& plan)
{
    std::vector<configdiff::Difference> table;
    // Each row shows the device value, or "(not read)", against the configuration value; the menu
    // title stays blank when the menu is unknown.
    const auto row = [&](const Parameter& parameter, const std::optional<ValueSnapshot>& held) {
        configdiff::Difference difference;
        const auto menu = controller.device.menuTitles.find(parameter.getMenu());
        if (menu != controller.device.menuTitles.end()) difference.menu = menu->second;
        difference.caption = parameter.getText();
        difference.name = parameter.getName();
        difference.thisValue = held ? changelog::shownAs(controller, parameter, *held) : "(not read)";
        difference.otherValue = changelog::shownAs(controller, parameter, parameter.snapshot());
        table.push_back(difference);
    };
    for (const PlannedWrite& write : plan.writes) {
        row(*write.parameter, write.device ? std::optional<ValueSnapshot>(write.device->value) : std::nullopt);
        // A point's factor gets its own row right after the point, with the factor value that was
        // read.
        if (const Parameter* factor = pairedFactor(controller, *write.parameter))
            row(*factor, write.device ? write.device->factor : std::nullopt);
    }
    return table;
}

std::string changedOnDeviceText(DataController& controller, const WritePlan& plan)
{
    std::string text;
    for (const Parameter* parameter : plan.changedOnDevice) {
        const auto planned = std::find_if(plan.writes.begin(), plan.writes.end(),
                                          [&](const PlannedWrite& w) { return w.parameter == parameter; });
        // Entries without a device value in the plan are skipped. The lines are joined by CR LF,
        // for example "Flow (F1): the device holds 12, not 10; to be written 15"; the "not" part
        // appears only when a baseline exists.
        if (planned == plan.writes.end() || !planned->device) continue;
        if (!text.empty()) text += "\r\n";
        text += parameter->getText() + " (" + parameter->getName() + "): the device holds " +
                changelog::shownAs(controller, *parameter, planned->device->value);
        if (parameter->origin.baseline)
            text += ", not " + changelog::shownAs(controller, *parameter, parameter->origin.baseline->value);
        text += "; to be written " + changelog::shownAs(controller, *parameter, parameter->snapshot());
    }
    return text;
}

}  // namespace changedonly
