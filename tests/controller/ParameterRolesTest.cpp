// The roles the device gives parameter names, as one table: every transfer,
// limit and page asks these, so a name that falls into the wrong role here
// goes wrong everywhere at once.
#include "controller/ParameterRoles.h"

#include "definitions/Parameterclass.h"
#include "modbus/DeviceRegisters.h"

#include <gtest/gtest.h>

using namespace controller;

namespace {

// One row per name: the role the device gives it in each kind, and what the three yes/no queries
// should answer. The expected `communicationSetting()` has no column of its own; it is derived
// from `line`, so the two cannot disagree in the table.
struct RoleCase {
    const char* name;
    Linearization linearization;
    LinePort line;
    FollowedSetting follows;
    ClockPart clock;
    KFactor kFactor;
    bool keepsPlaceInRead;
    bool keepsPlaceInWrite;
    bool runningValue;
};

// Short aliases keep the table's columns aligned. Each stands for the `None` of its enum, meaning
// the name has no role of that kind.
constexpr auto N = Linearization::None;
constexpr auto NoLine = LinePort::None;
constexpr auto NoFollow = FollowedSetting::None;
constexpr auto NoClock = ClockPart::None;
constexpr auto NoK = KFactor::None;

// The `KFACT` rows expect neither read nor write to keep a place, so a k-factor is left out of
// both transfers' ordering. `LOGTIMEX` expects no clock part although it starts with `LOGTIME`, so
// a clock role needs the whole name, not a prefix. `DISPFREQ` and `TOTALCOM` show a role word only
// counts at the start, and `comspeed` that case matters.
const RoleCase kCases[] = {
    // name            linearization               line              follows                    clock            k-factor                read   write  running
    {"FREQ12",         Linearization::Frequency,   NoLine,           NoFollow,                  NoClock,         NoK,                    true,  true,  false},
    {"MFACT3",         Linearization::Factor,      NoLine,           NoFollow,                  NoClock,         NoK,                    false, true,  false},
    {"PULSEFREQ",      N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    false, true,  true},
    {"COMSPEED",       N,                          LinePort::Main,   FollowedSetting::Speed,    NoClock,         NoK,                    false, true,  false},
    {"COMADDRESS",     N,                          LinePort::Main,   FollowedSetting::Address,  NoClock,         NoK,                    false, true,  false},
    {"COMMODE",        N,                          LinePort::Main,   FollowedSetting::Protocol, NoClock,         NoK,                    false, true,  false},
    {"COMPARITY",      N,                          LinePort::Main,   FollowedSetting::Parity,   NoClock,         NoK,                    false, true,  false},
    {"COMDATABITS",    N,                          LinePort::Main,   FollowedSetting::DataBits, NoClock,         NoK,                    false, true,  false},
    {"COMDELAY",       N,                          LinePort::Main,   NoFollow,                  NoClock,         NoK,                    false, true,  false},
    {"PRTCOMMODE",     N,                          LinePort::Printer, FollowedSetting::Protocol, NoClock,        NoK,                    false, true,  false},
    {"PRTCOMSPEED",    N,                          LinePort::Printer, NoFollow,                 NoClock,         NoK,                    false, true,  false},
    {"ZCOMDATABITS",   N,                          LinePort::Second, FollowedSetting::DataBits, NoClock,         NoK,                    false, true,  false},
    {"ZCOMPARITY",     N,                          LinePort::Second, NoFollow,                  NoClock,         NoK,                    false, true,  false},
    {"ZUMODE",         N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    true,  true,  false},
    {"FLOWMTRAUTOKUNIT", N,                        NoLine,           NoFollow,                  NoClock,         NoK,                    false, true,  false},
    {"LOGTIME",        N,                          NoLine,           NoFollow,                  ClockPart::Time, NoK,                    false, true,  true},
    {"LOGDATE",        N,                          NoLine,           NoFollow,                  ClockPart::Date, NoK,                    false, true,  true},
    {"NZLTIME",        N,                          NoLine,           NoFollow,                  ClockPart::Time, NoK,                    false, true,  true},
    {"NZLDATE",        N,                          NoLine,           NoFollow,                  ClockPart::Date, NoK,                    false, true,  true},
    {"KFACTFLOWMTR",   N,                          NoLine,           NoFollow,                  NoClock,         KFactor::FlowMeter,     false, false, false},
    {"KFACTFLOWMTRB",  N,                          NoLine,           NoFollow,                  NoClock,         KFactor::SecondFlowMeter, false, false, false},
    {"KFACTTOTAL",     N,                          NoLine,           NoFollow,                  NoClock,         KFactor::Total,         false, false, false},
    {"KFACTFLOWRATE",  N,                          NoLine,           NoFollow,                  NoClock,         KFactor::FlowRate,      false, false, false},
    // Names that only resemble a role's: the comparison is by prefix from the first character, byte by byte.
    {"TOTALCOM",       N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    false, false, false},
    {"comspeed",       N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    false, false, false},
    {"LOGTIMEX",       N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    false, false, false},
    {"DISPFREQ",       N,                          NoLine,           NoFollow,                  NoClock,         NoK,                    false, false, false},
};

}  // namespace

// Every expectation streams the row's name, so a failure names the parameter that fell into the
// wrong role rather than just an index into the table.
TEST(ParameterRoles, EachNameHasTheRolesTheDeviceGivesIt)
{
    for (const RoleCase& c : kCases) {
        const ParameterRoles roles = rolesOfName(c.name);
        EXPECT_EQ(roles.linearization, c.linearization) << c.name;
        EXPECT_EQ(roles.line, c.line) << c.name;
        // A communication setting is expected exactly when the name belongs to some port.
        // `COMDELAY` and `PRTCOMSPEED` count even though they follow no setting.
        EXPECT_EQ(roles.communicationSetting(), c.line != NoLine) << c.name;
        EXPECT_EQ(roles.follows, c.follows) << c.name;
        EXPECT_EQ(roles.clock, c.clock) << c.name;
        EXPECT_EQ(roles.kFactor, c.kFactor) << c.name;
        EXPECT_EQ(roles.keepsPlaceInRead(), c.keepsPlaceInRead) << c.name;
        EXPECT_EQ(roles.keepsPlaceInWrite(), c.keepsPlaceInWrite) << c.name;
        EXPECT_EQ(roles.runningValue(), c.runningValue) << c.name;
    }
}

// Roles carried by only a handful of names are checked here one by one rather than as table
// columns.
TEST(ParameterRoles, SingleRolesOfTheirOwn)
{
    EXPECT_TRUE(rolesOfName("ZUMODE").communicationMode);
    // `ZUMODEX` is refused, so the communication mode is given to the exact name only.
    EXPECT_FALSE(rolesOfName("ZUMODEX").communicationMode);
    EXPECT_TRUE(rolesOfName("FLOWMTRAUTOKUNIT").kFactorUnit);
    // Only the running clock is ever sent, and only once the user set it; the logger's clock never.
    EXPECT_TRUE(rolesOfName("LOGTIME").settableClock);
    EXPECT_TRUE(rolesOfName("LOGDATE").settableClock);
    // `NZLTIME` has a time clock part in the table yet is not settable: having a clock part and
    // being sent to the device are separate roles.
    EXPECT_FALSE(rolesOfName("NZLTIME").settableClock);
    EXPECT_TRUE(rolesOfName("PULSEFREQ").derivedOnPage);
    // Addresses and delays of every main-port setting of that family, not of the other ports.
    for (const char* name : {"COMADDRESS", "COMADDLEGACY", "COMADDLEGONOFF"}) EXPECT_TRUE(rolesOfName(name).busAddress) << name;
    EXPECT_FALSE(rolesOfName("ZCOMADDRESS").busAddress);
    EXPECT_TRUE(rolesOfName("COMDELAY").responseDelay);
    EXPECT_FALSE(rolesOfName("PRTCOMDELAY").responseDelay);
}

// The identity-text role depends on the parameter's register and whether it is a text, not on its
// name. That is why `rolesOf` takes a whole `Parameter` here.
TEST(ParameterRoles, OnlyANumberAtTheModelTextRegisterIsAnIdentityText)
{
    const auto make = [](int address, bool isText) {
        // Only the address and the text flag vary between the parameters made here. The name is
        // fixed to `UNITTYPE`, so the name cannot be what decides the outcome.
        Parameter p("Unit type", address, 16, 22, 0, {}, 0, false, 0, 16, isText, "");
        p.setName("UNITTYPE");
        return p;
    };
    // A number at the model-text register is the identity text. The same register holding a text,
    // or a number at the option-text register, is not.
    EXPECT_TRUE(rolesOf(make(modbus::reg::ModelText, false)).identityText);
    EXPECT_FALSE(rolesOf(make(modbus::reg::ModelText, true)).identityText);
    EXPECT_FALSE(rolesOf(make(modbus::reg::OptionText, false)).identityText);
    // From the name alone, with no register known, the role is never given.
    EXPECT_FALSE(rolesOfName("UNITTYPE").identityText);
}

// The suffix after `FREQ` is carried over whole to `MFACT`, two digits included (`FREQ12` gives
// `MFACT12`). A bare `FREQ` has no point number and so pairs with nothing, giving an empty name.
TEST(ParameterRoles, AFrequencyPairsWithTheFactorOfItsWholeNumber)
{
    EXPECT_EQ(pairedFactorName("FREQ1"), "MFACT1");
    EXPECT_EQ(pairedFactorName("FREQ12"), "MFACT12");
    EXPECT_EQ(pairedFactorName("FREQ"), "");
}
