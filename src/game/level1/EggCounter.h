// Counts one series of taps on the egg, aloud and in floating numbers, and decides when the series is over.
#pragma once

#include "game/core/Scene.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::game {

/// The count of one tap, which rises from the egg and fades. Dispatches `CLOSE` when it has gone.
class TapAnimation final : public platform::EventDispatcher, public virtual foundation::IRunnable {
public:
    static constexpr std::string_view CLOSE = "close";

    void init(const Scene& scene, platform::DisplayObjectContainer& egg, platform::Point from, int number);
    void start() override;
    // It pauses with the action player.
    void sleep() override {}
    void wakeup() override {}
    void destroy() override;

private:
    void onTweenComplete() { dispatchEvent(platform::Event(CLOSE)); }

    Scene _scene;
    Ref<platform::MovieClip> _clip;
    Ref<actions::IAction> _tween;
};

/// A series is over when the child pauses for longer than its own rhythm suggests. The counter then sends
/// `Level1Mediator::TAP_OVER`, with whether the count was the target.
class EggCounter final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// The pause that ends a series while there is no rhythm to go by.
    static constexpr platform::Milliseconds DEFAULT_OFFSET{2000};
    static constexpr int MEAN_MULTIPLICATION_FACTOR = 2;
    /// One more ends the series at once.
    static constexpr int MOST_TAPS = 10;

    void init(const Scene& scene, Ref<platform::MovieClip> egg, int target);
    void start() override;
    void sleep() override;
    /// The time asleep does not count.
    void wakeup() override;
    void destroy() override;

    /// Counts a tap where the pointer is.
    void forceClick();
    [[nodiscard]] int getClicks() const { return _clicks; }

private:
    void floatNumber();
    void onNumberGone(const platform::Event& event);
    void moveDeadline();
    void checkDeadline();
    void stopListening();

    Scene _scene;
    /// Null once destroyed.
    Ref<platform::MovieClip> _eggMC;
    int _target = 0;
    int _clicks = 0;
    platform::Milliseconds _lastTapTime{};
    /// The sum of the gaps from the second tap on: the first gap says little about the rhythm.
    platform::Milliseconds _gaps{};
    platform::Milliseconds _deadline{};
    std::optional<platform::Milliseconds> _sleepTime;
    std::vector<Ref<TapAnimation>> _taps;
};

} // namespace zorbel::game
