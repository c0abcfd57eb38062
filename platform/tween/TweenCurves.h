// Curves used inside the tween engine beside the public Evaluate(Ease, t).
#pragma once

namespace platform {

// Offset factor of a punch at t in [0, 1]: 0 at both ends, exactly 1 at the first extreme, then
// `vibrato - 1` further swings that alternate sides (the far side scaled by `elasticity`) and shrink.
float PunchCurve(float t, int vibrato, float elasticity);

} // namespace platform
