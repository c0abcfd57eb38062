/*
 * Looks up clip lengths and starts animator states, by name or by int key. The Safe functions test
 * their pointer with Live, while the other functions take a reference and expect an animator that
 * exists. Duration and YieldDuration find a clip first and only then start the state through
 * PlayAnimationByType, so a key without a clip leaves the animator untouched. Both key types end
 * in the same PlayByType switch.
 */
#include "extension-library/EngineExtensions/AnimatorExtensions.h"

namespace Extensions::AnimatorExtensions {
namespace {

// The search follows the animator's own clip order, so the first of two clips with the same name
// wins. Empty slots are skipped.
platform::AnimationClipPtr ClipNamed(const platform::Animator& animator, std::string_view name) {
    for (const platform::AnimationClipPtr& clip : animator.clips())
        if (clip && clip->name == name) return clip;
    return nullptr;
}

platform::AnimationClipPtr ClipWithId(const platform::Animator& animator, int id) {
    for (const platform::AnimationClipPtr& clip : animator.clips())
        if (clip && clip->GetInstanceID() == id) return clip;
    return nullptr;
}

// Key is std::string_view or int, and overload resolution then picks the matching Play or
// CrossFade. The fade time is used for CrossFade alone.
template <class Key>
void PlayByType(platform::Animator& animator, Key key, AnimationPlayType playType, float crossFadeTime) {
    switch (playType) {
    case AnimationPlayType::CrossFade:
        animator.CrossFade(key, crossFadeTime);
        break;
    case AnimationPlayType::Regular:
        animator.Play(key);
        break;
    // This is the default type of Duration and YieldDuration, which makes them plain queries
    // unless the caller asks for playback.
    case AnimationPlayType::DurationOnly:
        break;
    }
}

} // namespace

void SafePlay(platform::Animator* animator, std::string_view animationName) {
    if (platform::Live(animator)) animator->Play(animationName);
}
void SafePlay(platform::Animator* animator, int animationId) {
    if (platform::Live(animator)) animator->Play(animationId);
}
void SafeCrossFade(platform::Animator* animator, std::string_view animationName, float fadeTime) {
    if (platform::Live(animator)) animator->CrossFade(animationName, fadeTime);
}
void SafeCrossFade(platform::Animator* animator, int animationId, float fadeTime) {
    if (platform::Live(animator)) animator->CrossFade(animationId, fadeTime);
}

void PlayAnimationByType(platform::Animator& animator, std::string_view animationName,
                         AnimationPlayType playType, float crossFadeTime) {
    PlayByType(animator, animationName, playType, crossFadeTime);
}
void PlayAnimationByType(platform::Animator& animator, int animationId, AnimationPlayType playType,
                         float crossFadeTime) {
    PlayByType(animator, animationId, playType, crossFadeTime);
}

// The result is the clip's own length, unaffected by the fade: a clip of length 2 started with a
// crossFadeTime of 0.5 still gives 2.
float Duration(platform::Animator& animator, std::string_view animationName, AnimationPlayType playType,
               float crossFadeTime) {
    const platform::AnimationClipPtr clip = ClipNamed(animator, animationName);
    if (!clip) return 0;
    PlayAnimationByType(animator, animationName, playType, crossFadeTime);
    return clip->length;
}

float Duration(platform::Animator& animator, int id, AnimationPlayType playType, float crossFadeTime) {
    const platform::AnimationClipPtr clip = ClipWithId(animator, id);
    if (!clip) return 0;
    PlayAnimationByType(animator, id, playType, crossFadeTime);
    return clip->length;
}

// A missing clip gives no wait at all rather than a wait of 0, so the caller can tell it from a
// clip of length 0.
std::optional<platform::WaitForSeconds> YieldDuration(platform::Animator& animator, int id,
                                                      AnimationPlayType playType, float crossFadeTime) {
    const platform::AnimationClipPtr clip = ClipWithId(animator, id);
    if (!clip) return std::nullopt;
    PlayAnimationByType(animator, id, playType, crossFadeTime);
    return platform::WaitForSeconds{clip->length};
}

std::optional<platform::WaitForSeconds> YieldDuration(platform::Animator& animator,
                                                      std::string_view animationName,
                                                      AnimationPlayType playType, float crossFadeTime) {
    const platform::AnimationClipPtr clip = ClipNamed(animator, animationName);
    if (!clip) return std::nullopt;
    PlayAnimationByType(animator, animationName, playType, crossFadeTime);
    return platform::WaitForSeconds{clip->length};
}

} // namespace Extensions::AnimatorExtensions
