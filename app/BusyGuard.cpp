/*
 * Ties a BusyScope to the session's busy flag, with a callback that enables or disables the form's
 * work area.
 */
#include "app/BusyGuard.h"

#include "app/Configform.h"

namespace app {

BusyGuard::BusyGuard(TEConfigForm& form)
    : scope_(form.session().busy, [&form](bool enabled) { form.setWorkAreaEnabled(enabled); })
{
}

}  // namespace app
