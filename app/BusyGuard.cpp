#include "app/BusyGuard.h"

#include "app/Configform.h"

namespace app {

BusyGuard::BusyGuard(TEConfigForm& form) : form_(form), outermost_(!form.busy)
{
    if (!outermost_) return;
    form_.busy = true;
    form_.setWorkAreaEnabled(false);
}

BusyGuard::~BusyGuard()
{
    if (!outermost_) return;
    form_.busy = false;
    form_.setWorkAreaEnabled(true);
}

}  // namespace app
