/*
 * Turns the overlay's JSON text into a settings record. Load fetches the resource and hands its
 * text to Parse, which reads the two cell sizes through ReadSize and passes the style object on to
 * GUIStyleSettings::FromJson. Errors travel up as text, and only Load logs them.
 */
#include "extension-library/GUIDebugger/GUIDebugSettings.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Extensions {

namespace {

// An absent field counts as success and leaves `out` untouched, so the caller's default stands; 0,
// a negative number or a string fails.
bool ReadSize(const nlohmann::json& json, const char* field, float& out, std::string& error) {
    const auto it = json.find(field);
    if (it == json.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0) {
        error = std::string(field) + ": expected a positive number of pixels";
        return false;
    }
    out = it->get<float>();
    return true;
}

} // namespace

bool GUIDebugSettings::Parse(std::string_view text, GUIDebugSettings& out, std::string& error) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!json.is_object()) {
        error = "expected an object";
        return false;
    }
    // Fields are collected in a local record, so a failure halfway leaves the caller's `out` as it
    // was.
    GUIDebugSettings settings;
    if (!ReadSize(json, "guiItemHeight", settings.guiItemHeight, error) ||
        !ReadSize(json, "guiItemWidth", settings.guiItemWidth, error))
        return false;
    if (const auto it = json.find("guiStyle"); it != json.end()) {
        std::string styleError;
        if (!GUIStyleSettings::FromJson(*it, settings.guiStyle, styleError)) {
            // The nested message keeps its own field name, as in "guiStyle: fontSize: expected a
            // positive integer".
            error = "guiStyle: " + styleError;
            return false;
        }
    }
    out = settings;
    return true;
}

std::optional<GUIDebugSettings> GUIDebugSettings::Load(std::string_view resourceName) {
    const std::optional<std::string> text = platform::Resources::LoadText(resourceName);
    if (!text) {
        platform::Debug::LogError("GUIDebugSettings: no resource named \"" + std::string(resourceName) +
                                  "\" under " + platform::Resources::AssetsPath() + "/Resources");
        return std::nullopt;
    }
    GUIDebugSettings settings;
    std::string error;
    if (!Parse(*text, settings, error)) {
        platform::Debug::LogError("GUIDebugSettings: resource \"" + std::string(resourceName) +
                                  "\": " + error);
        return std::nullopt;
    }
    return settings;
}

} // namespace Extensions
