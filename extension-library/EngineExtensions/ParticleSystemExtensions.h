// Null-tolerant particle play and stop: nothing happens for a system that is not live.
#pragma once

#include "platform/particles/ParticleSystem.h"

namespace Extensions::ParticleSystemExtensions {

void SafePlay(platform::ParticleSystem* ps, bool withChildren = true);
void SafeStop(platform::ParticleSystem* ps, bool withChildren = true,
              platform::ParticleSystemStopBehavior stopBehavior =
                  platform::ParticleSystemStopBehavior::StopEmittingAndClear);

} // namespace Extensions::ParticleSystemExtensions
