/*
 * Wraps a message in a rich-text colour tag and logs it, with every Log overload ending in the
 * same helper.
 */
#include "extension-library/EngineExtensions/DebugExtensions.h"

#include "platform/render/ColorUtility.h"

#include <string>

namespace Extensions::DebugExtensions {
namespace {

// The message goes in as it is, so rich-text tags inside it reach the console too.
void WriteColored(std::string_view message, const platform::Color& color) {
    std::string line = "<color=#" + platform::ColorUtility::ToHtmlStringRGB(color) + ">";
    line += message;
    line += "</color>";
    platform::Debug::Log(line);
}

} // namespace

void Log(const platform::GameObject&, std::string_view message, const platform::Color& color) {
    WriteColored(message, color);
}
void Log(const platform::Object&, std::string_view message, const platform::Color& color) {
    WriteColored(message, color);
}
void Log(const platform::Debug&, std::string_view message, const platform::Color& color) {
    WriteColored(message, color);
}

} // namespace Extensions::DebugExtensions
