/*
 * Hands the command line to sim::runSimulator and returns its exit status.
 */
#include "sim/Simulator.h"

int main(int argc, char** argv)
{
    return sim::runSimulator(argc, argv);
}
