// How AnimatorExtensions start a state: not at all, at once, or by a cross-fade.
#pragma once

namespace Extensions {

enum class AnimationPlayType : int { DurationOnly = 0, Regular = 1, CrossFade = 2 };

} // namespace Extensions
