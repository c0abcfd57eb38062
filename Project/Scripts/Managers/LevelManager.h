// LevelManager: a scene singleton of the level scene; it carries no fields and no operations.
#pragma once

#include "extension-library/Singletons/MonoSingleton.h"

namespace Project::Scripts::Managers {

class LevelManager : public Extensions::MonoSingleton<LevelManager> {};

} // namespace Project::Scripts::Managers
