// Reading and writing neighbouring registers in one request when the user
// asked for it. Parameters whose transfer has an order or a side effect keep
// their own place and end a stretch; within a stretch the runs go first, and
// every parameter then makes its own transfer exactly as without combining,
// served from the run where the run moved its registers. A run that failed
// moved nothing, so its parameters go to the device one by one: values, error
// log and result texts are those of the one-parameter way.
#include "controller/Datacontrollerclass.h"

#include "controller/ParameterRoles.h"
#include "controller/TrafficNote.h"
#include "modbus/ModbusCodec.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <algorithm>

namespace {

constexpr int kTextStorage = 16;
constexpr int kLargestValue = 8;

bool keepsPlaceInRead(const Parameter& parameter) { return controller::rolesOf(parameter).keepsPlaceInRead(); }

bool keepsPlaceInWrite(const Parameter& parameter) { return controller::rolesOf(parameter).keepsPlaceInWrite(); }

// A size the parameter's own transfer moves whole.
bool movedWhole(const Parameter& parameter)
{
    const int size = parameter.getSize();
    if (parameter.isText()) return size >= 1 && size <= kTextStorage;
    return size >= 1 && size <= kLargestValue && parameter.transferSize() == static_cast<std::size_t>(size);
}

std::string runMeaning(const controller::RegisterRun& run, bool withValues)
{
    std::string meaning;
    for (const Parameter* member : run.members) {
        if (!meaning.empty()) meaning += withValues ? "; " : ", ";
        meaning += withValues ? controller::parameterMeaning(*member) : member->getName();
    }
    return meaning;
}

}  // namespace

std::vector<std::uint8_t> DataController::WrittenBytes(const Parameter& parameter)
{
    if (!parameter.isText()) {
        const unsigned char* storage = parameter.valueStorage();
        return std::vector<std::uint8_t>(storage, storage + parameter.transferSize());
    }
    // The first `size` characters, padded with spaces; the master sends the
    // buffer last byte first, so it holds the text back to front.
    const std::size_t size = static_cast<std::size_t>(std::clamp(parameter.getSize(), 0, kTextStorage));
    std::string text = parameter.getTextValue().substr(0, size);
    text.resize(size, ' ');
    return std::vector<std::uint8_t>(text.rbegin(), text.rend());
}

int DataController::commMode() const
{
    const modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    return thread != nullptr ? thread->CommMode() : modbus::ModeStandard;
}

bool DataController::combining() const
{
    const modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    if (thread == nullptr || !thread->CombineRegisters()) return false;
    // The other modes lay values out their own way; they keep one parameter per request.
    const int mode = thread->CommMode();
    return mode == modbus::ModeStandard || mode == modbus::ModeAlternative;
}

int DataController::requestLimit(int frameLimit) const
{
    return transfer_.requestLimit(frameLimit, modbus->ModThread()->LargestRequest());
}

void DataController::noteRefusal(int runRegisters)
{
    const modbus::TModThread* thread = modbus->ModThread();
    const int result = thread->LastResult();
    const int code = thread->ExceptionCode();
    // A device that names the address or the count as wrong takes fewer registers at once.
    if ((result == modbus::ResultReadException || result == modbus::ResultWriteException) && (code == 2 || code == 3))
        transfer_.noteRefusal(runRegisters);
}

bool DataController::readCombinable(const Parameter& parameter) const
{
    if (parameter.getAddress() == 0 || !movedWhole(parameter)) return false;
    if (parameter.isText()) return true;
    const controller::ParameterRoles roles = controller::rolesOf(parameter);
    return !roles.identityText && roles.linearization != controller::Linearization::Factor && !roles.derivedOnPage;
}

bool DataController::writeCombinable(const Parameter& parameter) const
{
    if (parameter.getAccess() != 1 || parameter.getAddress() == 0 || !movedWhole(parameter)) return false;
    if (IsNotRead(parameter)) return false;
    const WriteWay way = writeWayOf(parameter);
    return way == WriteWay::Plain || way == WriteWay::Text;
}

std::size_t DataController::stretchOf(const std::vector<Parameter*>& members, std::size_t first, bool write,
                                      std::vector<const Parameter*>& candidates) const
{
    const auto keepsPlace = write ? keepsPlaceInWrite : keepsPlaceInRead;
    if (keepsPlace(*members[first])) return first + 1;
    std::size_t end = first + 1;
    while (end < members.size() && !keepsPlace(*members[end])) ++end;
    if (!combining()) return end;
    for (std::size_t i = first; i < end; ++i) {
        const Parameter& member = *members[i];
        if (write ? writeCombinable(member) && transfer_.writes(member) : readCombinable(member) && transfer_.reads(member))
            candidates.push_back(members[i]);
    }
    return end;
}

std::size_t DataController::readAhead(const std::vector<Parameter*>& members, std::size_t first)
{
    transfer_.runWords().clear();
    std::vector<const Parameter*> candidates;
    const std::size_t end = stretchOf(members, first, false, candidates);
    controller::RunPlanner planner(std::move(candidates));
    controller::RegisterRun run;
    while (planner.next(requestLimit(modbus::kMaxReadBytes / 2), run)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * run.registers), 0);
        const controller::TrafficNote note(modbus, runMeaning(run, false));
        if (readRegisters(bytes.data(), busAddress(), 2 * run.registers, run.start) == modbus::TransactionOk)
            transfer_.runWords().store(busAddress(), commMode(), run.start, bytes.data(), run.registers);
        else
            noteRefusal(run.registers);
    }
    return end;
}

std::size_t DataController::writeAhead(const std::vector<Parameter*>& members, std::size_t first,
                                       ProgressView& progress)
{
    transfer_.runWords().clear();
    std::vector<const Parameter*> candidates;
    const std::size_t end = stretchOf(members, first, true, candidates);
    controller::RunPlanner planner(std::move(candidates));
    controller::RegisterRun run;
    // A cancelled write sends no more runs; what it sent its parameters still report.
    while (!progress.CancelRequested() && planner.next(requestLimit(modbus::kMaxWriteBytes / 2), run)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * run.registers), 0);
        for (const Parameter* member : run.members) {
            const std::vector<std::uint8_t> own = WrittenBytes(*member);
            controller::placeInRun(bytes, run.registers, member->getAddress() - run.start, own.data(),
                                   static_cast<int>(own.size()));
        }
        const controller::TrafficNote note(modbus, runMeaning(run, true));
        if (writeRegisters(bytes.data(), busAddress(), 2 * run.registers, run.start) == modbus::TransactionOk)
            transfer_.runWords().store(busAddress(), commMode(), run.start, bytes.data(), run.registers);
        else
            noteRefusal(run.registers);
    }
    return end;
}
