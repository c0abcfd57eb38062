// State dumps: a JSON picture of the running program. Facilities and the game register a section
// each; Build() asks every section in registration order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform::StateDump {

using Section = void (*)(nlohmann::json& out);
// Registering a name again replaces its section.
void Register(const std::string& name, Section section);
void Unregister(const std::string& name);
nlohmann::json Build();

} // namespace platform::StateDump
