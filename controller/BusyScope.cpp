/*
 * Only the scope that found `busy` clear sets it and disables the work area. Only that scope's
 * destructor clears both again.
 */
#include "controller/BusyScope.h"

#include <utility>

BusyScope::BusyScope(bool& busy, std::function<void(bool enabled)> setWorkAreaEnabled)
    : busy_(busy), setWorkAreaEnabled_(std::move(setWorkAreaEnabled)), outermost_(!busy)
{
    if (!outermost_) return;
    busy_ = true;
    if (setWorkAreaEnabled_) setWorkAreaEnabled_(false);
}

BusyScope::~BusyScope()
{
    if (!outermost_) return;
    busy_ = false;
    if (setWorkAreaEnabled_) setWorkAreaEnabled_(true);
}
