/*
 * Forwards play and stop requests once Live has accepted the pointer, so callers holding a null or
 * no longer live system need no test of their own.
 */
#include "extension-library/EngineExtensions/ParticleSystemExtensions.h"

namespace Extensions::ParticleSystemExtensions {

void SafePlay(platform::ParticleSystem* ps, bool withChildren) {
    if (platform::Live(ps)) ps->Play(withChildren);
}

void SafeStop(platform::ParticleSystem* ps, bool withChildren,
              platform::ParticleSystemStopBehavior stopBehavior) {
    if (platform::Live(ps)) ps->Stop(withChildren, stopBehavior);
}

} // namespace Extensions::ParticleSystemExtensions
