/*
 * Sets the offscreen platform and an empty ports folder, but keeps any value the caller already
 * set.
 */
#include "support/TestEnvironment.h"

#include <QtGlobal>

#include <cstdlib>

namespace testsupport {

TestEnvironment::TestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::setenv("SETWRIGHT_PORTS_FOLDER_ONLY", "1", 0);
    // Skipped when the temporary folder could not be made.
    if (noPorts_.isValid()) ::setenv("SETWRIGHT_PORTS_DIR", noPorts_.path().toLocal8Bit().constData(), 0);
}

}  // namespace testsupport
