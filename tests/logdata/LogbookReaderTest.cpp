// The logbook reader against the simulated instrument: listing, readout,
// retries on a bad line, clearing, and the faults that end a readout.
#include "LogbookSim.h"
#include "QtPrinters.h"
#include "logdata/LogbookReader.h"

#include <gtest/gtest.h>

using namespace logdata;
using logtest::LogbookSim;

namespace {

// Collects what the reader writes and can ask the reader to stop. cancelRequested turns true once
// the last record number reported through recordRead reaches cancelAfter. For example, with
// cancelAfter 50 it turns true after record 50.
class CollectingSink : public ReadoutSink {
public:
    void clearLines() override { lines.clear(); }
    void addLine(const QString& line) override { lines.append(line); }
    void recordRead(long recordNumber, int) override { lastRecord = recordNumber; }
    bool cancelRequested() const override { return cancelAfter > 0 && lastRecord >= cancelAfter; }

    // Starts with a stale line, so any test that compares the whole list also checks that the
    // reader empties the sink before it writes. abortedLines does not contain this line.
    QStringList lines = {"left over from an earlier readout"};
    long lastRecord = 0;
    // 0 keeps cancelRequested false whatever record has been read.
    long cancelAfter = 0;
};

// Every logbook gets the same four-column header and totalRecords content, so expectedLines can
// rebuild the record lines from the same count. nameFails makes the simulator's file mark the
// logbook with "fail=name".
sim::Logbook book(const std::string& name, int records, bool nameFails = false)
{
    return sim::Logbook{name, "Date;Time;Total;Grand total", logtest::totalRecords(records), nameFails};
}

// What a readout of `records` under `name` must give, record lines included.
QStringList expectedLines(const QString& name, const std::vector<std::string>& records, const QString& totals)
{
    // The serial is the simulator's default 12345 as seven digits, and the time is
    // logtest::fixedClock. The count line uses records.size() and does not include the
    // end-of-logbook line.
    QStringList lines = {"Readout of " + name + " for s/n 0012345 at 2024-05-01 13:45:10",
                         QString("There are %1 records in this list.").arg(records.size()), QString(71, '='),
                         "## read;Date;Time;Total;Grand total"};
    long number = 1;
    // Records are numbered from 1 in seven zero-padded digits: the first record becomes "0000001;"
    // followed by its text.
    for (const auto& record : records) lines << QString("%1;").arg(number++, 7, 10, QChar('0')) + record.c_str();
    // After the loop, number is records.size() + 1. For an empty logbook that gives "0000001;NO
    // RECORD FOUND", and for 300 records it gives "0000301;NO RECORD FOUND".
    lines << QString("%1;NO RECORD FOUND").arg(number, 7, 10, QChar('0'));
    lines << QString(71, '=') << "End of readout: " + name + " - 0012345 - 2024-05-01 13:45:10" << totals;
    return lines;
}

// What a readout ended by five failed tries leaves: the data area starts empty
// even though nothing could be read.
QStringList abortedLines(const QString& name)
{
    // There is no head, no header line and no record line. The serial shows as "unknown" and the
    // error count is five.
    return {QString(71, '='), "End of readout: " + name + " - unknown - 2024-05-01 13:45:10",
            "Total number of errors: 5 - errors forced termination of readout.", "Readout NOT successful!"};
}

// Reads logbook `name` (device index `index`) from `device` into `sink`, at a fixed time of day.
ReadoutResult readOut(LogbookSim& device, const QString& name, int index, CollectingSink& sink)
{
    // The clock is pinned so that the time in the first and closing lines matches expectedLines.
    LogbookReader reader(device.link, logtest::kTextRegisters);
    reader.setClock(logtest::fixedClock);
    return reader.readLogbook(name, index, sink);
}

}  // namespace

TEST(LogbookReader, ReadsEveryRecordAsTheDeviceHoldsIt)
{
    LogbookSim device({book("Events", 3), book("Totals", 300)});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    // Setting 3 here makes the later check for 1 show that the readout changed the master's
    // setting.
    device.link.SetNumberOfTries(3);

    CollectingSink sink;
    const ReadoutResult result = readOut(device, "Totals", 1, sink);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.errors, 0);
    // records counts every answer, including the end-of-logbook line: 300 records plus one.
    EXPECT_EQ(result.records, 301);
    EXPECT_EQ(result.recordsRead(), 300);  // the end-of-logbook line is no record
    EXPECT_EQ(result.endText, "Totals - 0012345 - 2024-05-01 13:45:10");
    EXPECT_EQ(sink.lines, expectedLines("Totals", logtest::totalRecords(300), "Total number of retries: 0"));
    // The reader counts its own retries; the master tries once.
    EXPECT_EQ(device.link.NumberOfTries(), 1);
}

TEST(LogbookReader, LostAndSpoiltAnswersAreRetriedWithoutSkippingOrRepeatingARecord)
{
    // A lost answer to "next record" leaves the device on the new record: it is read again, not moved past.
    for (const std::vector<std::string>& fault : {std::vector<std::string>{"--drop-every", "7"},
                                                 std::vector<std::string>{"--corrupt-every", "5"}}) {
        // Each fault gets a simulator of its own, so every run starts from a fresh device.
        LogbookSim device({book("Totals", 120)}, fault);
        ASSERT_TRUE(device.sim->started()) << device.sim->errors();
        CollectingSink sink;
        const ReadoutResult result = readOut(device, "Totals", 0, sink);
        EXPECT_FALSE(result.aborted) << fault[0];
        EXPECT_GT(result.errors, 10) << fault[0];
        // The record lines must match the device's records exactly, with none missing or doubled.
        // The retries line must carry the same number as result.errors.
        EXPECT_EQ(sink.lines, expectedLines("Totals", logtest::totalRecords(120),
                                            QString("Total number of retries: %1").arg(result.errors)))
            << fault[0];
    }
}

TEST(LogbookReader, EmptyLogbookGivesItsSingleEndRecord)
{
    // A logbook with no records still gives its end line, so the only record line is "0000001;NO
    // RECORD FOUND" and recordsRead() is 0.
    LogbookSim device({book("Calibration", 0)});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    CollectingSink sink;
    const ReadoutResult result = readOut(device, "Calibration", 0, sink);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.recordsRead(), 0);
    EXPECT_EQ(sink.lines, expectedLines("Calibration", {}, "Total number of retries: 0"));
}

TEST(LogbookReader, SilentSerialEndsTheReadoutAfterFiveTries)
{
    // The probe test below reads 12345 from register 2, so silencing that register makes the
    // serial read fail. The readout ends after five failed tries, and the closing line shows
    // "unknown".
    LogbookSim device({book("Totals", 5)}, {"--silent-register", "2"});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    CollectingSink sink;
    const ReadoutResult result = readOut(device, "Totals", 0, sink);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.errors, 5);
    EXPECT_EQ(sink.lines, abortedLines("Totals"));
}

TEST(LogbookReader, LogbookThatCannotBeSelectedIsNotReadUnderItsName)
{
    // Reading on would give the records of whichever logbook the device had selected before.
    LogbookSim device({book("Totals", 5), book("Events", 3)}, {"--silent-register", "8193"});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    CollectingSink sink;
    // Index 1 asks for "Events". The aborted lines carry the requested name even though its
    // records were never read.
    const ReadoutResult result = readOut(device, "Events", 1, sink);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.errors, 5);
    EXPECT_EQ(sink.lines, abortedLines("Events"));
}

TEST(LogbookReader, DeviceThatStopsAnsweringMidwayAbortsAfterFiveFailuresForOneRecord)
{
    // Selection, count, serial, header and first record: 5 requests; then 20 records answer.
    LogbookSim device({book("Totals", 100)}, {"--silent-after", "25"});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    CollectingSink sink;
    const ReadoutResult result = readOut(device, "Totals", 0, sink);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(result.errors, 6);  // "next" and four "current" reads fail, then the last "current" read
    ASSERT_GE(sink.lines.size(), 6);
    // Records 1 to 21 are complete. Record 22 keeps only its number, "0000022;", and is followed
    // by the four closing lines, ending with "Readout NOT successful!".
    EXPECT_EQ(sink.lines[sink.lines.size() - 6], QString("0000021;") + logtest::totalRecords(21).back().c_str());
    EXPECT_EQ(sink.lines[sink.lines.size() - 5], "0000022;");
    EXPECT_EQ(sink.lines.back(), "Readout NOT successful!");
}

TEST(LogbookReader, CancelKeepsTheLinesReadSoFarAndEndsNormally)
{
    LogbookSim device({book("Totals", 200)});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    CollectingSink sink;
    // The reader stops after record 50, before the end line. That leaves 4 head lines, 50 record
    // lines and 3 closing lines, and no "NO RECORD FOUND" line.
    sink.cancelAfter = 50;
    const ReadoutResult result = readOut(device, "Totals", 0, sink);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.records, 50);
    ASSERT_EQ(sink.lines.size(), 4 + 50 + 3);
    EXPECT_EQ(sink.lines[4 + 49], QString("0000050;") + logtest::totalRecords(50).back().c_str());
    EXPECT_EQ(sink.lines.back(), "Total number of retries: 0");
}

TEST(LogbookReader, ListKeepsDeviceIndexesSoClearingHitsTheLogbookShown)
{
    // "Broken" fails its name read, so the list holds two logbooks. "Events" keeps device index 2,
    // not list position 1. heldBook gives "name;records", and clearing index 2 empties only
    // "Events".
    LogbookSim device({book("Totals", 4), book("Broken", 3, true), book("Events", 2)});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    LogbookReader reader(device.link, logtest::kTextRegisters);

    const auto entries = reader.listLogbooks();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Totals");
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[1].name, "Events");
    EXPECT_EQ(entries[1].index, 2);

    EXPECT_TRUE(reader.clearingSupported());
    ASSERT_TRUE(reader.clearLogbook(entries[1].index));
    EXPECT_EQ(device.heldBook(2), "Events;0");
    EXPECT_EQ(device.heldBook(1), "Broken;3");
    EXPECT_EQ(device.heldBook(0), "Totals;4");
}

TEST(LogbookReader, DeviceWithoutLogbooksOrClearing)
{
    // With no logbooks and clearing switched off, both the list and clearingSupported() come back
    // empty or false.
    LogbookSim device({}, {"--no-logbook-clearing"});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    LogbookReader reader(device.link, logtest::kTextRegisters);
    EXPECT_TRUE(reader.listLogbooks().empty());
    EXPECT_FALSE(reader.clearingSupported());
}

TEST(LogbookReader, ProbeRefusesWhatCannotBeSentAndReadsTheSerialNumber)
{
    LogbookSim device({book("Totals", 1)});
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    LogbookReader reader(device.link, logtest::kTextRegisters);
    // probeRefusal returns the message for a request it will not send, and "" for one it will.
    // Lengths 0 and 128 are refused and 127 is accepted, as is register 2.
    EXPECT_EQ(reader.probeRefusal(65535, 2), "Invalid register.");
    EXPECT_EQ(reader.probeRefusal(2, 128), "Invalid length.");
    EXPECT_EQ(reader.probeRefusal(2, 0), "Invalid length.");
    EXPECT_EQ(reader.probeRefusal(2, 127), "");
    // Slave address 255 is refused. The address is set back to 1 so the probes below reach the
    // simulator.
    device.link.SetSlaveAddress(255);
    EXPECT_EQ(reader.probeRefusal(2, 2), "Invalid slave address.");
    device.link.SetSlaveAddress(1);

    ProbeFields fields;
    ASSERT_TRUE(reader.probe(2, 2, fields));
    // Register 2 with length 2 holds the serial 12345. It is given in decimal and as eight hex
    // digits, 0x00003039.
    EXPECT_EQ(fields.valueDecimal, "12345");
    EXPECT_EQ(fields.valueHex, "0x00003039");
    // Four registers read as text give the eight characters "Totals;0".
    ASSERT_TRUE(reader.probe(8198, 4, fields));
    EXPECT_EQ(fields.text, "Totals;0");
    // A failed probe returns false and puts "ERROR!" in valueDecimal.
    EXPECT_FALSE(reader.probe(9999, 2, fields));
    EXPECT_EQ(fields.valueDecimal, "ERROR!");
}
