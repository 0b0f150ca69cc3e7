#!/usr/bin/python3
"""Writes the model library the program ships: lib/cfg/dev/*.cfg, their label
files in lib/cfg/dev/lbl/ and the choice lists in lib/cfg/lists.ini.

Run from anywhere:  /usr/bin/python3 tools/make_library.py
With --pictures it also draws the unit and series pictures in img/units/
(needs ImageMagick's convert).
The generated files are committed; edit the tables below and run it again.

Reading the tables
------------------
A parameter row is
    NAME | caption | size | default | list | access | kind | max length
kind is i (integer), f (32-bit float) or t (text).  access 0 is read-only,
1 is read and written, 2 is editable but never written.  Register addresses
are handed out per model, menu after menu, from register 1000 on, each menu
starting at the next multiple of 50, unless a row ends with "@register".
Positions on a page follow the row order.  A row whose name is written
"=NAME" shares the position of the row before it: the option rules of the
program keep only one of such alternatives (TA/TP, EG/EL), so the page keeps
counting without gaps.  "+NNNNNN" after the kind restricts a row to firmware
NNNNNN and later.
"""

import math
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEV = os.path.join(ROOT, "lib", "cfg", "dev")
LBL = os.path.join(DEV, "lbl")
LISTS = os.path.join(ROOT, "lib", "cfg", "lists.ini")

BRAND = "Vandermeer Flow Instruments"

# Registers the program addresses by fixed number; a parameter may only sit
# on one of them when it is that register (see IDENTITY_REGISTERS).
FIXED = {13, 25, 81, 269} | set(range(160, 175)) | set(range(4608, 4641)) | set(range(8192, 8225))
IDENTITY_REGISTERS = {"SWVERSION": 162, "SERIALNO": 165, "UNITTYPE": 4616}

# ---------------------------------------------------------------------------
# Choice lists (lib/cfg/lists.ini).  Markers: "h-" not selectable with an
# automatic K-factor unit, "v-" only with the volume unit, "m-" only with the
# mass unit, "t-" not on T-series instruments; "-" alone is a retired entry
# that keeps its index, "-text" is shown but not selectable.  The program
# drops ANY two characters before a "-", so a text that itself begins with a
# character and a dash ("4-20 mA") carries the neutral prefix "n-" to keep it
# whole; check_lists refuses a list that would show otherwise.
# ---------------------------------------------------------------------------
LISTS_TABLE = [
    ("OFFON", "Off,On"),
    ("NOYES", "No,Yes"),
    ("DISABLEDENABLED", "Disabled,Enabled"),
    ("DECIMALS3", "0,0.0,0.00,0.000"),
    ("DECIMALS6", "0,0.0,0.00,0.000,0.0000,0.00000,0.000000"),
    ("TOTALUNIT", "h-none,v-l,v-m3,v-USgal,v-Igal,v-bbl,v-cf,m-kg,m-ton,m-lb,t-kWh"),
    ("FLOWRATEUNIT", "h-none,v-l/s,v-l/min,v-l/h,v-m3/min,v-m3/h,v-USgal/min,v-USgal/h,"
                     "v-Igal/min,v-bbl/h,v-bbl/d,-,-,m-kg/min,m-kg/h,m-ton/h,m-lb/min,-ton/d"),
    ("TIMEUNIT", "sec,min,hour,day"),
    ("KFUNIT", "h-pulses,v-per l,v-per m3,v-per USgal,v-per Igal,v-per bbl,v-per cf,m-per kg,m-per ton,m-per lb"),
    ("KUNIT", "per l,per m3,per USgal,per Igal,per bbl,per cf,per kg,per ton,per lb"),
    ("AUTOKUNIT", "Off,Volume,Mass"),
    ("KFACTMODE", "Single,Dual"),
    ("FLOWMTRSIGNAL", "Reed switch,NPN,PNP,Coil low,Coil high,Namur,-Active 24V"),
    ("FILTER", "Off,Light,Medium,Strong,Maximum"),
    ("PULSEMODE", "Total,Total B,Flow alarm,Batch end,Disabled"),
    ("PULSEFREQ", "Off,500 Hz,250 Hz,166 Hz,125 Hz,100 Hz,62.5 Hz,50 Hz,10 Hz,1 Hz,0.5 Hz,0.1 Hz,Custom"),
    ("ANALOGOUTPUT", "Disabled,n-4-20 mA,n-0-20 mA,n-0-10 V"),
    ("ANALOGSOURCE", "Flow rate,Flow rate B,Temperature,Pressure"),
    ("PRESSUNIT", "bar,kPa,psi,MPa"),
    ("PRESSTYPE", "Gauge,Absolute"),
    ("TEMPUNIT", "Celsius,Fahrenheit,Kelvin"),
    ("PT100WIRES", "n-2-wire,n-3-wire,n-4-wire"),
    ("LIQUIDTABLE", "Crude oil,Refined products,Lubricants,Water,Custom"),
    ("GASTYPE", "Natural gas,Air,Nitrogen,CO2,Biogas,Custom"),
    ("ZMETHOD", "Fixed,AGA8 gross,SGERG-88"),
    ("LOGINTERVAL", "Off,1 min,5 min,10 min,15 min,30 min,1 hour,2 hours,6 hours,12 hours,1 day,1 week"),
    ("LOGMODE", "Interval,Daily,Interval and daily,Events"),
    ("COMSPEED", "1200,2400,4800,9600,-,19200,38400,57600,115200"),
    ("COMPARITY", "None,Even,Odd"),
    ("COMDATABITS", "8 bits,7 bits"),
    ("COMMODE", "Off,Modbus RTU,Modbus ASCII,Modbus RTU fast"),
    ("COMADDLEG", "Legacy address off,Legacy address on"),
    ("KEYLOCK", "Unlocked,Locked,Locked with password"),
    ("BACKLIGHT", "Off,Low,Medium,High,-Auto"),
    ("QUICKSET", "Off,Preset,Alarms,Preset and alarms"),
    ("DISPTOTALS", "Total and accumulated,Accumulated only,Daily totals off"),
    ("DISPLAYLINE", "Total,Accumulated total,Flow rate,Grand total"),
    ("PRTDELIVERY", "Off,Ticket per delivery,Ticket per delivery with total"),
    ("PRTAUTOPRN", "Manual,Automatic,Automatic at contract hour"),
    ("PRTLANGUAGE", "English,German,French,Dutch,Spanish"),
    ("PRTSPEED", "1200,2400,4800,9600,-,19200"),
    ("PRTMODE", "Off,Printer RTU,Printer ASCII,Printer fast"),
    ("BATCHSTART", "Key,Remote contact,Key and remote,Modbus"),
    ("VALVEMODE", "One stage,Two stage,Three stage"),
    ("BATCHRESTART", "Preset kept,Preset cleared"),
    ("POWERMODE", "Battery,Loop powered,External 8-24 V"),
    ("UNITCOUNT", "Single unit,Two units"),
    ("SHOWACCTOTALAB", "A only,B only,A and B"),
]

MARKER_PREFIXES = ("h-", "m-", "v-", "t-", "n-")


def shown_choice(item):
    """The text the program shows for a list item (None: hidden), by its marker rule."""
    rest = item[2:] if len(item) >= 2 and item[1] == "-" else item
    if rest == "-":
        return None
    return rest[1:] if rest.startswith("-") else rest


def check_lists(table):
    """Refuse lists the program would show otherwise than written."""
    problems = []
    for name, items in table:
        seen = {}
        for index, item in enumerate(items.split(",")):
            if item == "":
                problems.append(f"{name}: item {index} is empty and would shift every later index")
                continue
            if len(item) >= 2 and item[1] == "-" and item[:2] not in MARKER_PREFIXES:
                problems.append(f"{name}: \"{item}\" would show as \"{shown_choice(item)}\"; "
                                f"write \"n-{item}\" to keep the text whole")
            shown = shown_choice(item)
            if shown is None:
                continue
            if shown == "":
                problems.append(f"{name}: item {index} \"{item}\" shows no text")
            elif shown in seen:
                problems.append(f"{name}: items {seen[shown]} and {index} both show \"{shown}\"")
            else:
                seen[shown] = index
    return problems


# ---------------------------------------------------------------------------
# Parameter blocks, one per kind of menu.  Models put them together below.
# ---------------------------------------------------------------------------
RUNTIME_FLOW = """
TOTALCOMP      | Total                        | 8 | 0 | fill | 0 | i | 14
ACCTOTALCOMP   | Accumulated total            | 8 | 0 | fill | 0 | i | 14
GRANDTOTAL     | Grand total                  | 8 | 0 | fill | 0 | i | 14
FLOWRATE       | Flow rate                    | 4 | 0 | fill | 0 | i | 9
ERRORS         | Device errors                | 2 | 0 | fill | 0 | i | 5
BATTERY        | Battery state                | 1 | 0 | fill | 0 | i | 1
RUNTIMESTATUS  | Unit status                  | 2 | 0 | fill | 0 | i | 5
"""

TOTAL = """
TOTALUNIT      | Total unit                   | 1 | 1 | TOTALUNIT | 1 | i | 2
TOTALDEC       | Total decimals               | 1 | 2 | DECIMALS3 | 1 | i | 1
KFACTTOTAL     | K-factor total               | 4 | 1000 | fill | 1 | i | 7
KFACTTOTALDEC  | K-factor total decimals      | 1 | 3 | DECIMALS6 | 1 | i | 1
KFACTTOTALUNIT | K-factor total unit          | 1 | 0 | KUNIT | 1 | i | 1
TOTALKEYRESET  | Clear total with key         | 1 | 1 | NOYES | 1 | i | 1
TOTALROLLOVER  | Total rollover digits        | 1 | 11 | fill | 1 | i | 2
"""

FLOW_RATE = """
FLOWRATEUNIT   | Flow rate unit               | 1 | 2 | FLOWRATEUNIT | 1 | i | 2
FLOWRATEDEC    | Flow rate decimals           | 1 | 1 | DECIMALS3 | 1 | i | 1
KFACTFLOWRATE  | K-factor flow rate           | 4 | 1000 | fill | 1 | i | 7
KFACTFLOWRATEDEC | K-factor flow rate decimals | 1 | 3 | DECIMALS6 | 1 | i | 1
FLOWRATECALC   | Calculation period           | 2 | 10 | fill | 1 | i | 3
FLOWRATECUTOFF | Cut-off time                 | 2 | 30 | fill | 1 | i | 4
FLOWRATEFILTER | Flow rate filter             | 1 | 2 | FILTER | 1 | i | 1
ALARMLOW       | Low flow alarm               | 4 | 0 | fill | 1 | i | 7
ALARMHIGH      | High flow alarm              | 4 | 999999 | fill | 1 | i | 7
ALARMLOWSET    | Low alarm as set             | 4 | 0 | fill | 0 | i | 7 | @0
ALARMHIGHSET   | High alarm as set            | 4 | 0 | fill | 0 | i | 7 | @0
ALARMHYST      | Alarm hysteresis             | 2 | 5 | fill | 1 | i | 3
ALARMDELAY     | Alarm delay                  | 2 | 2 | fill | 1 | i | 4
"""

FLOWMETER = """
FLOWMTRAUTOKUNIT | Automatic K-factor unit     | 1 | 1 | AUTOKUNIT | 1 | i | 1
FLOWMTRSIGNAL  | Flowmeter signal             | 1 | 1 | FLOWMTRSIGNAL | 1 | i | 1
KFACTFLOWMTR   | K-factor flowmeter           | 4 | 1000 | fill | 1 | i | 7
KFACTFLOWMTRDEC | K-factor flowmeter decimals | 1 | 3 | DECIMALS6 | 1 | i | 1
KFACTFLOWMTRUNIT | K-factor flowmeter unit    | 1 | 1 | KFUNIT | 1 | i | 1
FLOWMTRFILTER  | Input filter                 | 1 | 0 | fill | 1 | i | 2
FLOWMTRTIMEOUT | Signal time-out              | 2 | 60 | fill | 1 | i | 4
"""

PULSE_OUTPUT = """
PULSEMODE      | Pulse output                 | 1 | 0 | PULSEMODE | 1 | i | 1
PULSEAMOUNT    | Amount per pulse             | 4 | 1 | fill | 1 | i | 7
PULSEDEC       | Amount decimals              | 1 | 0 | DECIMALS3 | 1 | i | 1
PULSEWIDTH     | Pulse width                  | 2 | 15 | fill | 1 | i | 4
PULSEINVERT    | Inverted output              | 1 | 0 | NOYES | 1 | i | 1
"""

ANALOG_OUTPUT = """
ANALOGOUTPUT   | Analog output                | 1 | 0 | ANALOGOUTPUT | 1 | i | 1
ANALOGSOURCE   | Analog source                | 1 | 0 | ANALOGSOURCE | 1 | i | 1
ANALOGRATEMIN  | Flow rate at 4 mA            | 4 | 0 | fill | 1 | f | 8
ANALOGRATEMAX  | Flow rate at 20 mA           | 4 | 1000 | fill | 1 | f | 8
ANALOGCUTOFF   | Analog cut-off               | 1 | 0 | fill | 1 | i | 3
ANALOGFILTER   | Analog filter                | 1 | 1 | fill | 1 | i | 2
ANALOGTUNEMIN  | Tune 4 mA                    | 2 | 0 | fill | 1 | i | 5
ANALOGTUNEMAX  | Tune 20 mA                   | 2 | 0 | fill | 1 | i | 5
"""

PRESSURE = """
PRESSUNIT      | Pressure unit                | 1 | 0 | PRESSUNIT | 1 | i | 1
PRESSTYPE      | Pressure type                | 1 | 0 | PRESSTYPE | 1 | i | 1
PRESSRANGEMIN  | Pressure at 4 mA             | 4 | 0 | fill | 1 | f | 8
PRESSRANGEMAX  | Pressure at 20 mA            | 4 | 16 | fill | 1 | f | 8
PRESSATM       | Atmospheric pressure         | 4 | 1 | fill | 1 | f | 8
PRESSFAILSAFE  | Fail-safe pressure           | 4 | 0 | fill | 1 | f | 8
PRESSFILTER    | Pressure filter              | 1 | 1 | FILTER | 1 | i | 1
"""

TEMPERATURE = """
TAUNIT         | Temperature unit             | 1 | 0 | TEMPUNIT | 1 | i | 1
=TPUNIT        | Temperature unit             | 1 | 0 | TEMPUNIT | 1 | i | 1
TARANGEMIN     | Temperature at 4 mA          | 4 | 0 | fill | 1 | f | 8
=TPWIRES       | PT100 connection             | 1 | 1 | PT100WIRES | 1 | i | 1
TARANGEMAX     | Temperature at 20 mA         | 4 | 100 | fill | 1 | f | 8
=TPOFFSET      | PT100 offset                 | 2 | 0 | fill | 1 | i | 4
TAFAILSAFE     | Fail-safe temperature        | 4 | 15 | fill | 1 | f | 8
=TPFAILSAFE    | Fail-safe temperature        | 4 | 15 | fill | 1 | f | 8
TAFILTER       | Temperature filter           | 1 | 1 | FILTER | 1 | i | 1
"""

FORMULA = """
ELPRODUCT      | Product table                | 1 | 0 | LIQUIDTABLE | 1 | i | 1
=EGGASTYPE     | Gas type                     | 1 | 0 | GASTYPE | 1 | i | 1
ELREFDENS      | Reference density            | 4 | 1000 | fill | 1 | f | 8
=EGZMETHOD     | Compressibility method       | 1 | 0 | ZMETHOD | 1 | i | 1
ELREFTEMP      | Reference temperature        | 4 | 15 | fill | 1 | f | 8
=EGREFTEMP     | Reference temperature        | 4 | 15 | fill | 1 | f | 8
ELEXPANSION    | Expansion coefficient        | 4 | 0 | fill | 1 | f | 8
=EGREFPRESS    | Reference pressure           | 4 | 1 | fill | 1 | f | 8
EGZFACTOR      | Fixed Z-factor               | 4 | 1 | fill | 1 | f | 8
"""

DATALOGGING = """
LOGINTERVAL    | Log interval                 | 1 | 6 | LOGINTERVAL | 1 | i | 2
LOGMODE        | Log mode                     | 1 | 0 | LOGMODE | 1 | i | 1
LOGOVERWRITE   | Overwrite oldest records     | 1 | 1 | NOYES | 1 | i | 1
LOGDAILY1      | Daily log time 1             | 2 | 600 | fill | 1 | i | 4
LOGDAILY2      | Daily log time 2             | 2 | 1800 | fill | 1 | i | 4
LOGTIME        | Logger time                  | 4 | 0 | fill | 1 | i | 6
LOGDATE        | Logger date                  | 4 | 0 | fill | 1 | i | 6
"""

MODBUS = """
COMADDRESS     | Modbus address               | 1 | 1 | fill | 1 | i | 3
COMSPEED       | Baud rate                    | 1 | 3 | COMSPEED | 1 | i | 1
COMPARITY      | Parity                       | 1 | 0 | COMPARITY | 1 | i | 1
COMDATABITS    | Data bits                    | 1 | 0 | COMDATABITS | 1 | i | 1
COMDELAY       | Response delay (ms)          | 2 | 0 | fill | 1 | i | 3
COMMODE        | Communication mode           | 1 | 1 | COMMODE | 1 | i | 1
"""

DEVICE_INFO = """
UNITTYPE       | Unit type                    | 2 | 0 | fill | 0 | i | 16 | @4616
SWVERSION      | Firmware version             | 4 | 0 | fill | 0 | i | 8 | @162
SERIALNO       | Serial number                | 4 | 0 | fill | 0 | i | 7 | @165
TAGNUMBER      | Tag number                   | 4 | 0 | fill | 1 | i | 7
KEYLOCK        | Keyboard lock                | 1 | 0 | KEYLOCK | 1 | i | 1
DISPBACKLIGHT  | Display backlight            | 1 | 2 | BACKLIGHT | 1 | i | 1
QUICKSET       | Quick set                    | 1 | 0 | QUICKSET | 1 | i | 1
PWDSETTINGS    | Settings password            | 2 | 0 | fill | 1 | i | 4
NZLTIME        | Device time                  | 4 | 0 | fill | 1 | i | 6
NZLDATE        | Device date                  | 4 | 0 | fill | 1 | i | 6
"""

OTHER = """
PASSCODE       | Service pass code            | 4 | 0 | fill | 2 | i | 6
POWERMODE      | Power supply                 | 1 | 0 | POWERMODE | 1 | i | 1
DISPUPDATE     | Display update (s)           | 1 | 1 | fill | 1 | i | 2
BACKLIGHTTIME  | Backlight time (s)           | 1 | 30 | fill | 1 | i | 3
BATTLIFE       | Battery life (months)        | 2 | 0 | fill | 0 | i | 3
OPERATINGHOURS | Operating hours              | 4 | 0 | fill | 0 | i | 7
"""


def linearization(points, scaled):
    """Linearization table: FREQx/MFACTx pairs named with one hexadecimal
    digit, so every frequency finds its own factor.  The position is the
    point number the device expects in its point register."""
    digits = "0123456789ABCDEF"
    rows = []
    for k in range(points):
        d = digits[k]
        rows.append(f"FREQ{d} | Point {k + 1} frequency | 6 | 0 | fill | 1 | i | 7")
        factor = "% content" if scaled else "M-factor"
        rows.append(f"=MFACT{d} | Point {k + 1} {factor} | 3 | 1000 | fill | 1 | i | 7 | @0")
    rows.append("LINMODE | Linearization | 1 | 0 | OFFON | 1 | i | 1")
    rows.append("LINPOINTS | Points in use | 1 | %d | fill | 1 | i | 2" % points)
    rows.append("LINLEVELUNIT | Level unit | 1 | 0 | fill | 1 | i | 1")
    return "\n".join(rows)


def parse_rows(text, version):
    """Turns a block into parameter dicts; rows for a later firmware are left out."""
    rows = []
    for raw in text.strip().splitlines():
        if not raw.strip():
            continue
        cells = [c.strip() for c in raw.split("|")]
        name, caption, size, default, lst, access, kind, maxlen = cells[:8]
        extra = cells[8:]
        same = name.startswith("=")
        name = name.lstrip("=")
        since = 0
        if "+" in kind:
            kind, since = [x.strip() for x in kind.split("+")]
            since = int(since)
        if since and version < since:
            continue
        addr = None
        for e in extra:
            if e.startswith("@"):
                addr = int(e[1:])
        rows.append(dict(name=name, caption=caption, size=int(size), default=default,
                         list=lst, access=int(access), kind=kind, maxlen=int(maxlen),
                         addr=addr, same=same))
    return rows


# ---------------------------------------------------------------------------
# Models.  "menus" lists (number, title, block text); "files" lists the
# VERSION line of each definition file (the file is named after its first
# version); "labels" are the label entries beside each file.
# ---------------------------------------------------------------------------
COMMON_LABELS = [
    ("TOTALCOMPV", "VAL,0,TOTALCOMP,TOTALDEC"),
    ("TOTALCOMPU", "UNIT,0,TOTALCOMP,TOTALUNIT"),
    ("ACCTOTALCOMPV", "VAL,0,ACCTOTALCOMP,TOTALDEC"),
    ("ACCTOTALCOMPU", "UNIT,0,ACCTOTALCOMP,TOTALUNIT"),
    ("GRANDTOTALV", "VAL,0,GRANDTOTAL,TOTALDEC"),
    ("GRANDTOTALU", "UNIT,0,GRANDTOTAL,TOTALUNIT"),
    ("FLOWRATEV", "VAL,0,FLOWRATE,FLOWRATEDEC"),
    ("FLOWRATEU", "UNIT,0,FLOWRATE,FLOWRATEUNIT"),
    ("ERRORS", "UNIT,0,ERRORS,ERRORS"),
    ("KFACTTOTALV", "VAL,0,KFACTTOTAL,KFACTTOTALDEC"),
    ("KFACTTOTALU", "UNIT,0,KFACTTOTAL,pulses,mult,KFACTTOTALUNIT"),
    ("KFACTFLOWRATEV", "VAL,0,KFACTFLOWRATE,KFACTFLOWRATEDEC"),
    ("KFACTFLOWMTRV", "VAL,0,KFACTFLOWMTR,KFACTFLOWMTRDEC"),
    ("KFACTFLOWMTRU", "UNIT,0,KFACTFLOWMTR,KFACTFLOWMTRUNIT"),
    ("FLOWRATECALCU", "UNIT,0,FLOWRATECALC,seconds"),
    ("FLOWRATECUTOFFU", "UNIT,0,FLOWRATECUTOFF,seconds"),
    ("ALARMLOWSETV", "VAL,0,ALARMLOWSET,FLOWRATEDEC"),
    ("ALARMLOWSETU", "UNIT,0,ALARMLOWSET,FLOWRATEUNIT"),
    ("ALARMHIGHSETV", "VAL,0,ALARMHIGHSET,FLOWRATEDEC"),
    ("ALARMHIGHSETU", "UNIT,0,ALARMHIGHSET,FLOWRATEUNIT"),
    ("ALARMHYSTU", "UNIT,0,ALARMHYST,%"),
    ("ALARMDELAYU", "UNIT,0,ALARMDELAY,seconds"),
    ("FLOWMTRFILTERU", "UNIT,0,FLOWMTRFILTER,/16"),
    ("FLOWMTRTIMEOUTU", "UNIT,0,FLOWMTRTIMEOUT,seconds"),
    ("PULSEAMOUNTV", "VAL,0,PULSEAMOUNT,PULSEDEC"),
    ("PULSEAMOUNTU", "UNIT,0,PULSEAMOUNT,TOTALUNIT,pulse"),
    ("BATTLIFEV", "VAL,0,BATTLIFE,0"),
    ("OPERATINGHOURSV", "VAL,1,OPERATINGHOURS"),
]

ANALOG_LABELS = [
    ("ANALOGCUTOFFU", "UNIT,0,ANALOGCUTOFF,%"),
    ("ANALOGRATEMINU", "UNIT,0,ANALOGRATEMIN,FLOWRATEUNIT"),
    ("ANALOGRATEMAXU", "UNIT,0,ANALOGRATEMAX,FLOWRATEUNIT"),
]

S482_RUNTIME = RUNTIME_FLOW + """
CORRTOTAL      | Corrected total              | 8 | 0 | fill | 0 | i +030700 | 14
TARUNTEMP      | Temperature                  | 2 | 0 | fill | 0 | i | 6
=TPRUNTEMP     | Temperature                  | 2 | 0 | fill | 0 | i | 6
=EGRUNPRESS    | Pressure                     | 4 | 0 | fill | 0 | i | 8
=ELRUNDENS     | Density                      | 4 | 0 | fill | 0 | i | 8
"""

S482_PULSE = PULSE_OUTPUT + """
PULSEFREQ      | Pulse frequency              | 1 | 3 | PULSEFREQ | 1 | i | 2 | @0
"""

S482_FLOW_RATE = FLOW_RATE + """
FLOWRATEPEAK   | Peak flow rate               | 4 | 0 | fill | 0 | i +030700 | 9
"""

S482_P = dict(
    stem="S482-P", id="S482-P", image="s482-p.png", flags="EG,EL,TA,TP,ZL",
    desc=[("DESC", "Flow computer"), ("DESC_EG", "Flow computer for gas"),
          ("DESC_EL", "Flow computer for liquids")],
    files=[["030600"], ["030700", "030701", "030702"]],
    menus=[
        (10, "Runtime", S482_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", S482_FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", S482_PULSE),
        (15, "Analog Output", ANALOG_OUTPUT),
        (16, "Pressure", PRESSURE),
        (17, "Temperature", TEMPERATURE),
        (18, "Formula", FORMULA),
        (19, "Linearization", linearization(16, True)),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [
        ("FLOWRATEPEAKV", "VAL,0,FLOWRATEPEAK,FLOWRATEDEC"),
        ("FLOWRATEPEAKU", "UNIT,0,FLOWRATEPEAK,FLOWRATEUNIT"),
        ("CORRTOTALV", "VAL,0,CORRTOTAL,TOTALDEC"),
    ],
)

S618_RUNTIME = """
TOTALCOMP      | Total A                      | 8 | 0 | fill | 0 | i | 14
TOTALBCOMP     | Total B                      | 8 | 0 | fill | 0 | i | 14
ACCTOTALCOMP   | Accumulated total A          | 8 | 0 | fill | 0 | i | 14
ACCTOTALCOMPB  | Accumulated total B          | 8 | 0 | fill | 0 | i | 14
ACCTOTALBCOMP  | Accumulated total A+B        | 8 | 0 | fill | 0 | i | 14
GRANDTOTAL     | Grand total                  | 8 | 0 | fill | 0 | i | 14
GRANDACCTOTAL  | Grand accumulated total      | 8 | 0 | fill | 0 | i | 14
FLOWRATE       | Flow rate A                  | 4 | 0 | fill | 0 | i | 9
FLOWRATEB      | Flow rate B                  | 4 | 0 | fill | 0 | i | 9
ERRORS         | Device errors                | 2 | 0 | fill | 0 | i | 5
BATTERY        | Battery state                | 1 | 0 | fill | 0 | i | 1
TARUNTEMP      | Temperature                  | 2 | 0 | fill | 0 | i | 6
=TPRUNTEMP     | Temperature                  | 2 | 0 | fill | 0 | i | 6
"""

S618_FLOWMETER = FLOWMETER + """
FLOWMTRKFACT   | K-factor mode                | 1 | 0 | KFACTMODE | 1 | i | 1
"""

TOTAL_B = """
TOTALBUNIT     | Total B unit                 | 1 | 1 | TOTALUNIT | 1 | i | 2
TOTALBDEC      | Total B decimals             | 1 | 2 | DECIMALS3 | 1 | i | 1
KFACTFLOWMTRB  | K-factor flowmeter B         | 4 | 1000 | fill | 1 | i | 7
KFACTFLOWMTRBDEC | K-factor flowmeter B decimals | 1 | 3 | DECIMALS6 | 1 | i | 1
"""

FLOW_RATE_B = """
FLOWRATEBUNIT  | Flow rate B unit             | 1 | 2 | FLOWRATEUNIT | 1 | i | 2
FLOWRATEBDEC   | Flow rate B decimals         | 1 | 1 | DECIMALS3 | 1 | i | 1
FLOWRATEBCALC  | Calculation period B         | 2 | 10 | fill | 1 | i | 3
FLOWRATEBCUTOFF | Cut-off time B              | 2 | 30 | fill | 1 | i | 4
"""

S618_ANALOG = """
ANALOGOUTPUT   | Analog output                | 1 | 0 | ANALOGOUTPUT | 1 | i | 1
ANALOGSOURCE   | Analog source                | 1 | 0 | ANALOGSOURCE | 1 | i | 1
ANALOGRATEMIN  | Flow rate at 4 mA            | 4 | 0 | fill | 1 | i | 8
ANALOGRATEMAX  | Flow rate at 20 mA           | 4 | 10000 | fill | 1 | i | 8
SIGNANALOGRATEMIN | Sign of flow rate at 4 mA | 1 | 0 | fill | 1 | i | 1
SIGNANALOGRATEMAX | Sign of flow rate at 20 mA | 1 | 0 | fill | 1 | i | 1
ANALOGCUTOFF   | Analog cut-off               | 1 | 0 | fill | 1 | i | 3
ANALOGFILTER   | Analog filter                | 1 | 1 | fill | 1 | i | 2
ANALOGTUNEMIN  | Tune 4 mA                    | 2 | 0 | fill | 1 | i | 5
ANALOGTUNEMAX  | Tune 20 mA                   | 2 | 0 | fill | 1 | i | 5
"""

S618_MODBUS = MODBUS + """
COMADDLEGACY   | Legacy Modbus address        | 1 | 0 | fill | 2 | i | 3
COMADDLEGONOFF | Legacy address               | 1 | 0 | COMADDLEG | 2 | i | 1
"""

S618_OTHER = OTHER + """
SHOWACCTOTALAB | Accumulated totals shown     | 1 | 0 | SHOWACCTOTALAB | 1 | i | 1
UNITCOUNT      | Flowmeters connected         | 1 | 1 | UNITCOUNT | 1 | i | 1
"""

S618_P = dict(
    stem="S618-P", id="S618-P", image="s618-p.png", flags="TA,TP,ZL",
    desc=[("DESC", "Dual flow computer"), ("DESC_TA", "Dual flow computer with temperature input"),
          ("DESC_TP", "Dual flow computer with PT100 input")],
    files=[["030800"]],
    menus=[
        (10, "Runtime", S618_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", S618_FLOWMETER),
        (14, "Total B", TOTAL_B),
        (15, "Flow Rate B", FLOW_RATE_B),
        (16, "Pulse Output", PULSE_OUTPUT),
        (17, "Analog Output", S618_ANALOG),
        (18, "Temperature", TEMPERATURE),
        (19, "Linearization", linearization(10, False)),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", S618_MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", S618_OTHER),
    ],
    labels=COMMON_LABELS + [
        ("TOTALBCOMPV", "VAL,0,TOTALBCOMP,TOTALBDEC"),
        ("TOTALBCOMPU", "UNIT,0,TOTALBCOMP,TOTALBUNIT"),
        ("ACCTOTALCOMPBV", "VAL,0,ACCTOTALCOMPB,TOTALBDEC"),
        ("ACCTOTALCOMPBU", "UNIT,0,ACCTOTALCOMPB,TOTALBUNIT"),
        ("ACCTOTALBCOMPV", "VAL,0,ACCTOTALBCOMP,TOTALDEC"),
        ("GRANDACCTOTALV", "VAL,0,GRANDACCTOTAL,TOTALDEC"),
        ("GRANDACCTOTALU", "UNIT,0,GRANDACCTOTAL,TOTALUNIT"),
        ("FLOWRATEBV", "VAL,0,FLOWRATEB,FLOWRATEBDEC"),
        ("FLOWRATEBU", "UNIT,0,FLOWRATEB,FLOWRATEBUNIT"),
        ("KFACTFLOWMTRBV", "VAL,0,KFACTFLOWMTRB,KFACTFLOWMTRBDEC"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
        ("ANALOGRATEMINV", "VAL,0,ANALOGRATEMIN,FLOWRATEDEC,SIGNANALOGRATEMIN"),
        ("ANALOGRATEMAXV", "VAL,0,ANALOGRATEMAX,FLOWRATEDEC,SIGNANALOGRATEMAX"),
        ("ANALOGRATEMINU", "UNIT,0,ANALOGRATEMIN,FLOWRATEUNIT"),
        ("ANALOGRATEMAXU", "UNIT,0,ANALOGRATEMAX,FLOWRATEUNIT"),
        ("ANALOGCUTOFFU", "UNIT,0,ANALOGCUTOFF,%"),
    ],
)

T263_RUNTIME = RUNTIME_FLOW + """
CURDAILYTOT    | Current day total            | 4 | 0 | fill | 0 | i | 10
PREVDAILYTOT   | Previous day total           | 4 | 0 | fill | 0 | i | 10
DELIVCOUNT     | Deliveries today             | 2 | 0 | fill | 0 | i | 5
"""

T263_TOTAL = TOTAL + """
DISPTOTALS     | Totals shown                 | 1 | 0 | DISPTOTALS | 1 | i | 1
CONTRACTHOUR   | Contract hour                | 1 | 6 | fill | 1 | i | 2
DISPLINE1      | Display line 1               | 1 | 0 | DISPLAYLINE | 1 | i | 1
DISPLINE2      | Display line 2               | 1 | 2 | DISPLAYLINE | 1 | i | 1
"""

T263_FLOW_RATE = FLOW_RATE + """
FLOWRATETIME   | Flow rate time unit          | 1 | 1 | TIMEUNIT | 1 | i | 1
"""

TICKET = """
PRTDELIVERY    | Delivery ticket              | 1 | 1 | PRTDELIVERY | 1 | i | 1
PRTDELIVNR     | Next ticket number           | 4 | 1 | fill | 1 | i | 7
PRTACCTOT      | Print accumulated total      | 1 | 0 | NOYES | 1 | i | 1
PRTAUTOPRN     | Print moment                 | 1 | 0 | PRTAUTOPRN | 1 | i | 1
PRTCOPIES      | Copies                       | 1 | 1 | fill | 1 | i | 1
PRTLANGUAGE    | Ticket language              | 1 | 0 | PRTLANGUAGE | 1 | i | 1
PRTHEADER1     | Header line 1                | 16 | blank | fill | 1 | t | 16
PRTHEADER2     | Header line 2                | 16 | blank | fill | 1 | t | 16
PRTHEADER3     | Header line 3                | 16 | blank | fill | 1 | t | 16
PRTCOMSPEED    | Printer baud rate            | 1 | 3 | PRTSPEED | 1 | i | 1
PRTCOMMODE     | Printer port mode            | 1 | 1 | PRTMODE | 1 | i | 1
PRTLINEFEEDS   | Line feeds after ticket      | 1 | 4 | fill | 1 | i | 2
"""

T263_PULSE = PULSE_OUTPUT

T263_P = dict(
    stem="T263-P", id="T263-P", image="t263-p.png", flags="ZP",
    desc=[("DESC", "Delivery totalizer with ticket printer"),
          ("DESC_ZP", "Delivery totalizer with ticket printer")],
    files=[["030900", "030901"]],
    menus=[
        (10, "Runtime", T263_RUNTIME),
        (11, "Total", T263_TOTAL),
        (12, "Flow Rate", T263_FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", T263_PULSE),
        (15, "Ticket", TICKET),
        (16, "Modbus", MODBUS),
        (17, "Device Info", DEVICE_INFO),
        (18, "Other", OTHER),
    ],
    labels=COMMON_LABELS + [
        ("FLOWRATEUT", "UNIT,0,FLOWRATE,TOTALUNIT,FLOWRATETIME"),
        ("CURDAILYTOTV", "VAL,0,CURDAILYTOT,TOTALDEC"),
        ("CURDAILYTOTU", "UNIT,0,CURDAILYTOT,TOTALUNIT"),
        ("PREVDAILYTOTV", "VAL,0,PREVDAILYTOT,TOTALDEC"),
        ("PREVDAILYTOTU", "UNIT,0,PREVDAILYTOT,TOTALUNIT"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
        ("PRTHEADER1V", "VAL,0,PRTHEADER1"),
        ("PRTHEADER2V", "VAL,0,PRTHEADER2"),
        ("PRTHEADER3V", "VAL,0,PRTHEADER3"),
    ],
)
# T263-P has no FLOWRATEUNIT note of its own: its flow unit is total unit per time.
T263_P["labels"] = [l for l in T263_P["labels"] if l[0] != "FLOWRATEU"]

T735_RUNTIME = RUNTIME_FLOW + """
RUNTIMETEMP    | Electronics temperature      | 2 | 0 | fill | 0 | i | 6
TARUNTEMP      | Temperature                  | 2 | 0 | fill | 0 | i | 6
=TPRUNTEMP     | Temperature                  | 2 | 0 | fill | 0 | i | 6
=ZUCURDAILYTOT | Current day total            | 4 | 0 | fill | 0 | i | 10
=ZUPREVDAILYTOT | Previous day total           | 4 | 0 | fill | 0 | i | 10
"""

T735_TOTAL = TOTAL + """
DISPTOTALS     | Totals shown                 | 1 | 0 | DISPTOTALS | 1 | i | 1
ZUDISPTOTALS   | Totals shown (ZU)            | 1 | 0 | DISPTOTALS | 1 | i | 1
ZUCONTRACTHOUR | Contract hour                | 1 | 6 | fill | 1 | i | 2
"""

T735_MODBUS = MODBUS + """
ZCOMDATABITS   | Data bits (ZU port)          | 1 | 0 | COMDATABITS | 1 | i | 1
ZUCOMDELAY     | Response delay ZU (ms)       | 2 | 0 | fill | 1 | i | 3
ZUMODE         | ZU communication             | 1 | 0 | OFFON | 1 | i | 1
"""

T735_A = dict(
    stem="T735-A", id="T735-A", image="t735-a.png", flags="TA,TP,ZL,ZU",
    desc=[("DESC", "Flow totalizer"), ("DESC_ZU", "Flow totalizer with ZU communication"),
          ("DESC_ZL", "Flow totalizer with data logger")],
    files=[["030500", "030308", "030600", "030701"]],
    menus=[
        (10, "Runtime", T735_RUNTIME),
        (11, "Total", T735_TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (16, "Temperature", TEMPERATURE),
        (17, "Linearization", linearization(5, False)),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", T735_MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [
        ("RUNTIMETEMPV", "VAL,1,RUNTIMETEMP"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
    ],
)

R145_RUNTIME = """
BATCHTOTAL     | Batch total                  | 4 | 0 | fill | 0 | i | 10
BATCHMODE      | Batch state                  | 1 | 0 | fill | 0 | i | 3
PRESETRUN      | Running preset               | 4 | 0 | fill | 0 | i | 10
TOTALCOMP      | Total                        | 8 | 0 | fill | 0 | i | 14
ACCTOTALCOMP   | Accumulated total            | 8 | 0 | fill | 0 | i | 14
GRANDTOTAL     | Grand total                  | 8 | 0 | fill | 0 | i | 14
FLOWRATE       | Flow rate                    | 4 | 0 | fill | 0 | i | 9
ERRORS         | Device errors                | 2 | 0 | fill | 0 | i | 5
BATTERY        | Battery state                | 1 | 0 | fill | 0 | i | 1
DELIVNRRUN     | Batch number                 | 4 | 0 | fill | 0 | i | 7
"""

BATCH = """
PRESET         | Preset                       | 4 | 1000 | fill | 1 | i | 7
PRESETMAX      | Maximum preset               | 4 | 99999 | fill | 1 | i | 7
BATCHSTART     | Start batch by               | 1 | 0 | BATCHSTART | 1 | i | 1
BATCHRESTART   | After a batch                | 1 | 0 | BATCHRESTART | 1 | i | 1
VALVEMODE      | Valve control                | 1 | 1 | VALVEMODE | 1 | i | 1
DELIVMAXIMUM   | Maximum batch time           | 2 | 600 | fill | 1 | i | 5
DELIVVALVEDEL  | Valve delay                  | 2 | 2 | fill | 1 | i | 3
DELIVNR        | Next batch number            | 4 | 1 | fill | 1 | i | 7
PRESTOPAMOUNT  | Pre-stop amount              | 4 | 10 | fill | 1 | i | 7
OVERRUNCOMP    | Overrun correction           | 1 | 1 | OFFON | 1 | i | 1
OVERRUNMAX     | Overrun alarm                | 4 | 50 | fill | 1 | i | 7
NOFLOWTIME     | No-flow alarm time           | 2 | 30 | fill | 1 | i | 4
LEAKAGEAMOUNT  | Leakage alarm amount         | 4 | 5 | fill | 1 | i | 7
PRESETKEYS     | Preset with keys             | 1 | 1 | NOYES | 1 | i | 1
BATCHRECORDS   | Store batch records          | 1 | 1 | NOYES | 1 | i +030702 | 1
"""

R145_OTHER = """
passCode       | Service pass code            | 4 | 0 | fill | 2 | i | 6
POWERMODE      | Power supply                 | 1 | 2 | POWERMODE | 1 | i | 1
DISPUPDATE     | Display update (s)           | 1 | 1 | fill | 1 | i | 2
BACKLIGHTTIME  | Backlight time (s)           | 1 | 30 | fill | 1 | i | 3
BATTLIFE       | Battery life (months)        | 2 | 0 | fill | 0 | i | 3
OPERATINGHOURS | Operating hours              | 4 | 0 | fill | 0 | i | 7
"""

R145_B = dict(
    stem="R145-B", id="R145-B", image="r145-b.png", flags="ZL",
    desc=[("DESC", "Batch controller"), ("DESC_ZL", "Batch controller with data logger")],
    files=[["030500"], ["030702", "030703"]],
    menus=[
        (10, "Runtime", R145_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Batch", BATCH),
        (15, "Pulse Output", PULSE_OUTPUT),
        (16, "Analog Output", ANALOG_OUTPUT),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", R145_OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [
        ("BATCHMODE", "UNIT,0,BATCHMODE,BATCHMODE"),
        ("BATCHTOTALV", "VAL,0,BATCHTOTAL,TOTALDEC"),
        ("BATCHTOTALU", "UNIT,0,BATCHTOTAL,TOTALUNIT"),
        ("PRESETRUNV", "VAL,0,PRESETRUN,TOTALDEC"),
        ("PRESETRUNU", "UNIT,0,PRESETRUN,TOTALUNIT"),
        ("PRESETV", "VAL,0,PRESET,TOTALDEC"),
        ("PRESETU", "UNIT,0,PRESET,TOTALUNIT"),
        ("DELIVMAXIMUMU", "UNIT,0,DELIVMAXIMUM,seconds"),
        ("DELIVVALVEDELU", "UNIT,0,DELIVVALVEDEL,seconds"),
        ("NOFLOWTIMEU", "UNIT,0,NOFLOWTIME,seconds"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
    ],
)

R220_RUNTIME = RUNTIME_FLOW + """
DAYTOTAL       | Day total                    | 4 | 0 | fill | 0 | i | 10
"""

R220_T = dict(
    stem="R220-T", id="R220-T", image="r220-t.png", flags="",
    desc=[("DESC", "Flow rate totalizer")],
    files=[["030400"]],
    menus=[
        (10, "Runtime", R220_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (17, "Linearization", linearization(8, False)),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    # This older firmware reports its error number without the decoded text.
    labels=[l for l in COMMON_LABELS if l[0] != "ERRORS"] + ANALOG_LABELS + [
        ("ERRORS", "UNIT,0,ERRORS"),
        ("DAYTOTALV", "VAL,0,DAYTOTAL,TOTALDEC"),
        ("DAYTOTALU", "UNIT,0,DAYTOTAL,TOTALUNIT"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
    ],
)

# ---------------------------------------------------------------------------
# Models whose names the program treats in particular ways.
# ---------------------------------------------------------------------------
def linearization_factors_apart(points):
    """Linearization whose factors live in menu 0, off every page: the page
    shows the frequencies, the read fills the factors of menu 0."""
    rows = linearization(points, False).splitlines()
    freqs = [r for r in rows if not r.startswith("=MFACT")]
    factors = [r.lstrip("=") for r in rows if r.startswith("=MFACT")]
    return "\n".join(freqs), "\n".join(factors)


# The QLM4620 family shares one set of files: QLM4620 (printer built in),
# QLM4620-P (no printer), QLM4620-P-ZP and QLM4620-P-TP-ZP report their own
# designations, all served by the stem QLM4620.
QLM_RUNTIME = RUNTIME_FLOW + """
LINESTATE      | Line state                   | 1 | 0 | fill | 0 | i | 1
TARUNTEMP      | Temperature                  | 2 | 0 | fill | 0 | i | 6
=TPRUNTEMP     | Temperature                  | 2 | 0 | fill | 0 | i | 6
"""

QLM4620 = dict(
    stem="QLM4620", id="QLM4620", series="T", image="qlm4620.png", flags="",
    desc=[("DESC", "Loading line controller with ticket printer"),
          ("DESC_TP", "Loading line controller with PT100 input")],
    files=[["030910", "030920"]],
    menus=[
        (10, "Runtime", QLM_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Ticket", TICKET),
        (16, "Temperature", TEMPERATURE),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + [("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)")],
)

# The RALIX line has no Modbus port of its own: the program gives every RALIX
# but the RALIX38-P the CX option, which drops the Modbus menu.
RALIX24_P = dict(
    stem="RALIX24-P", id="RALIX24-P", image="ralix24-p.png", flags="ZL",
    desc=[("DESC", "Compact flow totalizer"), ("DESC_ZL", "Compact flow totalizer with data logger")],
    files=[["030600"]],
    menus=[
        (10, "Runtime", RUNTIME_FLOW),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (17, "Linearization", linearization(5, False)),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)")],
)

# RALIZ files serve a partner's instrument: the offline list shows the family
# with the partner's model ID, "RALIZ40 (R460-P)".
RALIZ40_P = dict(
    stem="RALIZ40-P", id="R460-P", image="r460-p.png", flags="ZL",
    desc=[("DESC", "Flow totalizer R460"), ("DESC_ZL", "Flow totalizer R460 with data logger")],
    files=[["030600", "030601"]],
    menus=[
        (10, "Runtime", RUNTIME_FLOW),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (17, "Linearization", linearization(4, False)),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS,
)

# Old firmware without identity texts: the device reports only its model
# code, and a configuration may name it with its version, "R5800_030300".
R5800 = dict(
    stem="R5800", id="R5800", series="S", image="r5800.png", flags="",
    desc=[("DESC", "Flow rate indicator")],
    files=[["030200", "030300", "030308"]],
    menus=[
        (10, "Runtime", RUNTIME_FLOW),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (17, "Linearization", linearization(6, False)),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS,
)

SK700 = dict(
    stem="SK700", id="SK700", image="sk700.png", flags="",
    desc=[("DESC", "Flow totalizer with pulse output")],
    files=[["030100", "030200"]],
    menus=[
        (10, "Runtime", RUNTIME_FLOW),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (17, "Linearization", linearization(6, False)),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)")],
)

S9000_FREQS, S9000_FACTORS = linearization_factors_apart(8)

# Listed under T although its designation starts with S; from firmware
# 03:08:01 its logbook records are twice as long.
S9000_P = dict(
    stem="S9000-P", id="Halvern S9000", series="T", image="s9000-p.png", flags="EG,EL,TA,TP,ZL",
    desc=[("DESC", "Halvern flow computer"), ("DESC_EG", "Halvern flow computer for gas"),
          ("DESC_EL", "Halvern flow computer for liquids")],
    files=[["030800"], ["030801", "030802"]],
    menus=[
        (0, None, S9000_FACTORS),
        (10, "Runtime", S482_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (15, "Analog Output", ANALOG_OUTPUT),
        (16, "Pressure", PRESSURE),
        (17, "Temperature", TEMPERATURE),
        (18, "Formula", FORMULA),
        (19, "Linearization", S9000_FREQS),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (30, "Others", OTHER),
    ],
    labels=COMMON_LABELS + ANALOG_LABELS + [
        ("CORRTOTALV", "VAL,0,CORRTOTAL,TOTALDEC"),
        ("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)"),
    ],
)

# Sold under a private label: the device reports the type X470-P, whose file
# names the model T470-P.
X470_P = dict(
    stem="X470-P", id="T470-P", image="t470-p.png", flags="TA,TP,ZL",
    desc=[("DESC", "Flow totalizer T470"), ("DESC_TA", "Flow totalizer T470 with temperature input"),
          ("DESC_TP", "Flow totalizer T470 with PT100 input")],
    files=[["030700", "030701"]],
    menus=[
        (10, "Runtime", T735_RUNTIME),
        (11, "Total", TOTAL),
        (12, "Flow Rate", FLOW_RATE),
        (13, "Flowmeter", FLOWMETER),
        (14, "Pulse Output", PULSE_OUTPUT),
        (16, "Temperature", TEMPERATURE),
        (20, "Datalogging", DATALOGGING),
        (21, "Modbus", MODBUS),
        (22, "Device Info", DEVICE_INFO),
        (23, "Other", OTHER),
    ],
    labels=COMMON_LABELS + [("PULSEWIDTHU", "UNIT,0,PULSEWIDTH,ms (default 15 ms)")],
)

MODELS = [S482_P, S618_P, T263_P, T735_A, R145_B, R220_T,
          QLM4620, RALIX24_P, RALIZ40_P, R5800, SK700, S9000_P, X470_P]

HEADER_KEYS = ("ID", "IMAGE", "FLAGS", "DESC", "BRAND", "VERSION")


def build_parameters(model, version):
    """Parameter rows of one definition file with addresses and positions."""
    params = []
    next_free = 1000
    for number, _title, block in model["menus"]:
        rows = parse_rows(block, version)
        next_free = int(math.ceil(next_free / 50.0)) * 50
        position = -1
        for row in rows:
            if not row["same"]:
                position += 1
            row["position"] = position
            row["menu"] = number
            if row["addr"] is None:
                row["addr"] = next_free
                next_free += int(math.ceil(row["size"] / 2.0))
            params.append(row)
    check_parameters(model, params)
    return params


def check_parameters(model, params):
    names = set()
    used = {}
    for p in params:
        name = p["name"]
        assert name not in names, f"{model['stem']}: {name} twice"
        names.add(name)
        assert name[0] not in "123;[", f"{name}: would not read as a parameter line"
        assert not name.startswith(HEADER_KEYS), f"{name}: would read as a header line"
        assert "," not in p["caption"], f"{name}: caption with a comma"
        if p["kind"] == "t":
            assert p["size"] <= 16
        if p["kind"] == "f":
            assert p["size"] == 4
        if p["addr"] == 0:
            continue
        for reg in range(p["addr"], p["addr"] + (p["size"] + 1) // 2):
            if reg in FIXED:
                assert IDENTITY_REGISTERS.get(name) == p["addr"], f"{name}: fixed register {reg}"
            assert reg not in used, f"{model['stem']}: {name} overlaps {used.get(reg)}"
            used[reg] = name
    assert 80 <= len(params) <= 250, f"{model['stem']}: {len(params)} parameters"


def parameter_line(p):
    fields = [p["caption"], str(p["addr"]), str(p["size"]), str(p["menu"]), p["default"],
              p["list"], str(p["access"]), "1" if p["kind"] == "f" else "0",
              str(p["position"]), str(p["maxlen"])]
    if p["kind"] == "t":
        fields.append("1")
    return f"{p['name']}=" + ",".join(fields)


def write_lines(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_model(model, versions):
    first = versions[0]
    version = int(first)
    params = build_parameters(model, version)
    key = f"{model['stem']}_{first}"
    lines = [
        f";{model['id']} definition, firmware {', '.join(versions)}",
        ";generated by tools/make_library.py",
        f"ID={model['id']};",
        f"VERSION={','.join(versions)};",
        f"IMAGE={model['image']};",
        f"FLAGS={model['flags']};",
    ]
    lines += [f"{k}={v};" for k, v in model["desc"]]
    lines += [f"BRAND={BRAND};", "[MENUS]"]
    lines += [f"{number}={title}" for number, title, _ in model["menus"] if title is not None]
    current = None
    lines.append("[PARAMETERS]")
    for p in params:
        if p["menu"] != current:
            current = p["menu"]
            lines.append(f";menu {current}")
        lines.append(parameter_line(p))
    write_lines(os.path.join(DEV, key + ".cfg"), lines)

    names = {p["name"] for p in params}
    label_lines = [f";{model['id']} notes, firmware {', '.join(versions)}",
                   ";generated by tools/make_library.py"]
    for name, fields in model["labels"]:
        target = fields.split(",")[2]
        if target not in names:
            continue  # a parameter of a later firmware
        label_lines.append(f"LBL-{name}={fields}")
    write_lines(os.path.join(LBL, key + "_lbls.cfg"), label_lines)
    return len(params)


SERIES_COLOURS = {"r": "#8c2f39", "s": "#1f5f8b", "t": "#2e7d4f"}


def draw(path, size, colour, text, pointsize):
    """One plain picture with ImageMagick's convert."""
    subprocess.run(["convert", "-size", size, f"xc:{colour}", "-fill", "white", "-gravity", "center",
                    "-pointsize", str(pointsize), "-annotate", "0", text, path], check=True)


def write_pictures():
    """Unit pictures for the identification area and the series pictures of
    the offline dialog, in img/units/."""
    units = os.path.join(ROOT, "img", "units")
    os.makedirs(units, exist_ok=True)
    for model in MODELS:
        path = os.path.join(units, model["image"])
        if os.path.exists(path) and "--redraw" not in sys.argv:
            continue  # keep committed pictures byte for byte
        colour = SERIES_COLOURS[model.get("series", model["id"][0]).lower()]
        draw(path, "167x167", colour, model["id"], 26 if len(model["id"]) <= 8 else 16)
    for letter, colour in SERIES_COLOURS.items():
        if os.path.exists(os.path.join(units, f"{letter}-series-offline.jpg")) and "--redraw" not in sys.argv:
            continue
        draw(os.path.join(units, f"{letter}-series-selected.jpg"), "105x105", colour, letter.upper(), 64)
        draw(os.path.join(units, f"{letter}-series-offline.jpg"), "105x105", "#9a9a9a", letter.upper(), 64)
    # all-series.jpg, the picture shown before any model is set up, is drawn by tools/pictures/.


def main():
    problems = check_lists(LISTS_TABLE)
    if problems:
        for problem in problems:
            print(f"make_library.py: {problem}", file=sys.stderr)
        sys.exit(1)
    if "--pictures" in sys.argv:
        write_pictures()
    os.makedirs(LBL, exist_ok=True)
    for folder in (DEV, LBL):
        for entry in os.listdir(folder):
            if entry.endswith(".cfg"):
                os.remove(os.path.join(folder, entry))
    for model in MODELS:
        for versions in model["files"]:
            count = write_model(model, versions)
            print(f"{model['stem']}_{versions[0]}: {count} parameters", file=sys.stderr)
    lines = [";choice lists of the model library", ";generated by tools/make_library.py", "[LISTS]"]
    lines += [f"LI-{name}={items}" for name, items in LISTS_TABLE]
    write_lines(LISTS, lines)


if __name__ == "__main__":
    main()
