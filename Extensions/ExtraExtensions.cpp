#include "Extensions/ExtraExtensions.h"

#include "platform/tween/Tween.h"

using platform::Ease;
using platform::Transform;
namespace Tweens = platform::Tweens;

void ExtraExtensions::Pulse(Transform& button, float peak, float halfTime) {
    Transform* target = &button; // the one thing the completion needs
    Tweens::Scale(button, peak, halfTime).SetUpdate(true).OnComplete([target, halfTime] {
        Tweens::Scale(*target, 1, halfTime).SetEase(Ease::InSine).SetUpdate(true);
    });
}

void ExtraExtensions::SizeUpAnimation(Transform& button) {
    Tweens::Kill(&button);
    Pulse(button, 1.2f, 0.25f);
}

void ExtraExtensions::SizeUpTransform(Transform& button) {
    Tweens::Kill(&button);
    Pulse(button, 1.4f, 0.25f);
}

void ExtraExtensions::SizeUpTransformAndRotate(Transform& button) {
    Tweens::Kill(&button);
    Tweens::LocalRotate(button, {0, 360, 0}, 0.4f, platform::RotateMode::FastBeyond360).SetRelative();
    Pulse(button, 1.8f, 0.4f);
}

void ExtraExtensions::Delay(platform::Component& mono, platform::Callback method, float delay) {
    mono.StartCoroutine(CallWithDelayRoutine(method, delay));
}

platform::Routine ExtraExtensions::CallWithDelayRoutine(platform::Callback method, float delay) {
    co_await platform::WaitForSeconds{delay};
    method();
}
