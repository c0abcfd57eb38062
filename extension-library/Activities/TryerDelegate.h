// TryerDelegate: the approver of an activity's start or stop, or of an attempt; true lets it go
// ahead. A list of them is combined with +.
#pragma once

#include "extension-library/Activities/CallableList.h"

using TryerDelegate = Extensions::CallableList<bool()>;
