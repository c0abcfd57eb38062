// PointerEventDataEvent: a multicast event carrying the platform's pointer event record unchanged.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/PointerEvents.h"

namespace Extensions {

class PointerEventDataEvent : public platform::Event<const platform::PointerEventData&> {};

} // namespace Extensions
