// EmptyEvent: a multicast event without arguments.
#pragma once

#include "platform/ui/Event.h"

namespace Extensions {

class EmptyEvent : public platform::Event<> {};

} // namespace Extensions
