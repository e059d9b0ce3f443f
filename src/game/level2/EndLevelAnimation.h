// The dance that closes level 2: one after another the ducklings dive, and come up hopping in three rows.
#pragma once

#include "game/level2/DuckHandler.h"

namespace zorbel::game {

/// Sends `Level2Mediator::ALL_END_ANIMATIONS_FINISHED` whenever a duck has danced its part.
class EndLevelAnimation final : public platform::Mediator, public virtual foundation::IRunnable {
public:
    static constexpr std::string_view MEDIATOR_NAME = "_SecondLevel_endLevelAnimMediator";
    static constexpr int FRAMES_BETWEEN_DUCKS = 15;

    EndLevelAnimation() : Mediator(MEDIATOR_NAME) {}

    void init(const Scene& scene);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

private:
    void onFrame();

    Scene _scene;
    std::vector<Ref<level2::DuckHandler>> _ducks;
    std::size_t _nextDuck = 0;
    int _frames = 0;
};

} // namespace zorbel::game
