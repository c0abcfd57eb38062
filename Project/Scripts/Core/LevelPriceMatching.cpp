#include "Project/Scripts/Core/LevelPriceMatching.h"

namespace Project::Scripts::Core {

int32_t LevelPriceMatching::PriceOf(int32_t level) const {
    const auto it = Pricing.find(level);
    return it == Pricing.end() ? 0 : it->second;
}

} // namespace Project::Scripts::Core
