// The settings that decide what a page shows and how: which K-factors, totals,
// print and pulse settings appear. A page reads them once per build; its
// editing rules compare later values with them to know when the page must be
// built anew.
#pragma once

class DataController;

struct LayoutValues {
    int autoKFactorUnit = 0;
    int kFactorFlowmeter = 0;
    int pulseMode = 0;
    int pulseWidth = 0;
    int analogOutput = 0;
    int showAccTotalAB = 0;
    int displayTotals = 0;
    int printAutoPrint = 0;
    int printDelivery = 0;
    bool hasPulseFreq = false;

    // The values as the controller holds them now; a parameter the model does not define counts as 0.
    static LayoutValues read(const DataController& controller);
};

// The low 32 bits of a stored value, as the layout rules compare it.
int layoutInt(long long value);
