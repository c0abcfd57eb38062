/*
 * Keeps named sections in a list and has each fill its own JSON object when a dump is built.
 * Registering a known name swaps the function but keeps its place.
 */
#include "platform/debug/StateDump.h"

#include <utility>
#include <vector>

namespace platform::StateDump {
namespace {
std::vector<std::pair<std::string, Section>>& sections() {
    static std::vector<std::pair<std::string, Section>> s;
    return s;
}
} // namespace

void Register(const std::string& name, Section section) {
    for (auto& [n, s] : sections())
        if (n == name) {
            s = section;
            return;
        }
    sections().emplace_back(name, section);
}

void Unregister(const std::string& name) {
    std::erase_if(sections(), [&](const auto& entry) { return entry.first == name; });
}

nlohmann::json Build() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, section] : sections()) {
        nlohmann::json part = nlohmann::json::object();
        // Runs while the list is being iterated, so a section must not register or unregister any.
        section(part);
        out[name] = std::move(part);
    }
    return out;
}

} // namespace platform::StateDump
