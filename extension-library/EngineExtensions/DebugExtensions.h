// Coloured log lines: one information line "<color=#RRGGBB>message</color>" (alpha dropped), for
// the rich-text console. The first argument only picks the form and is not used.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Color.h"

#include <string_view>

namespace Extensions::DebugExtensions {

void Log(const platform::GameObject& gameObject, std::string_view message, const platform::Color& color);
void Log(const platform::Object& object, std::string_view message, const platform::Color& color);
void Log(const platform::Debug& debug, std::string_view message, const platform::Color& color);

} // namespace Extensions::DebugExtensions
