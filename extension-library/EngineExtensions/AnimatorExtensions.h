// Animator helpers: null-tolerant play and cross-fade, playing by type, and clip lengths.
//
//   SafePlay / SafeCrossFade     nothing for an animator that is not live
//   PlayAnimationByType          CrossFade, Regular (play at once) or DurationOnly (nothing)
//   Duration                     the length of the first clip of that name (or instance id), 0 for
//                                none; the state is played by type only when a clip matched
//   YieldDuration                the same as a wait for a routine, none when no clip matched
//
// States are addressed by name or by Animator::StringToHash(name). The id forms of Duration and
// YieldDuration match clips by AnimationClip::GetInstanceID() and play the state whose hash is id.
#pragma once

#include "extension-library/EngineExtensions/AnimationPlayType.h"
#include "platform/animation/Animator.h"
#include "platform/core/Routine.h"

#include <optional>
#include <string_view>

namespace Extensions::AnimatorExtensions {

void SafePlay(platform::Animator* animator, std::string_view animationName);
void SafePlay(platform::Animator* animator, int animationId);
// fadeTime is the transition's length as a fraction of the new state's clip.
void SafeCrossFade(platform::Animator* animator, std::string_view animationName, float fadeTime = 0.1f);
void SafeCrossFade(platform::Animator* animator, int animationId, float fadeTime = 0.1f);

void PlayAnimationByType(platform::Animator& animator, std::string_view animationName,
                         AnimationPlayType playType, float crossFadeTime = 0.1f);
void PlayAnimationByType(platform::Animator& animator, int animationId, AnimationPlayType playType,
                         float crossFadeTime = 0.1f);

float Duration(platform::Animator& animator, std::string_view animationName,
               AnimationPlayType playType = AnimationPlayType::DurationOnly, float crossFadeTime = 0.1f);
float Duration(platform::Animator& animator, int id,
               AnimationPlayType playType = AnimationPlayType::DurationOnly, float crossFadeTime = 0.1f);

std::optional<platform::WaitForSeconds>
YieldDuration(platform::Animator& animator, int id,
              AnimationPlayType playType = AnimationPlayType::DurationOnly, float crossFadeTime = 0.1f);
std::optional<platform::WaitForSeconds>
YieldDuration(platform::Animator& animator, std::string_view animationName,
              AnimationPlayType playType = AnimationPlayType::DurationOnly, float crossFadeTime = 0.1f);

} // namespace Extensions::AnimatorExtensions
