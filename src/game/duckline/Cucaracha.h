// Another end for a run, in place of the wave: the ducklings swim round their mother, and then they all dive.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "game/core/Voices.h"
#include "platform/display/MovieClip.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::game {

/// One duckling on its way round. Dispatches `MOVE_TO_LAYER` when it passes from behind the mother to in front of her,
/// and back.
class AbstractCucarachaDuck final : public platform::EventDispatcher, public virtual foundation::IRunnable {
public:
    static constexpr std::string_view MOVE_TO_LAYER = "moveToLayer";
    static constexpr int COUNT = 10;
    enum Layer { LAYER_UP = 1, LAYER_DOWN = 2 };

    /// The number also says where on the path the duckling begins.
    void init(int number);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// Dives, and goes on along the path meanwhile.
    void hide();
    /// The path's clip, in which the duckling rides.
    [[nodiscard]] const Ref<platform::MovieClip>& getContainer() const { return _path; }
    [[nodiscard]] Layer getLayer() const { return _layer; }

private:
    void step();
    void moveTo(Layer layer);

    Ref<platform::MovieClip> _path;
    Ref<platform::MovieClip> _duckling;
    int _number = 0;
    Layer _layer = LAYER_UP;
    bool _checksEnd = false;
};

/// They swim for as long as the run's closing words last. Sends `AbstractDuckHandler::CUCARACHA_OVER` when the mother
/// has gone under.
class AbstractCucarachaView final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    void init(platform::DisplayObjectContainer& container);
    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void putOnLayer(const AbstractCucarachaDuck& duck);
    void onMoveToLayer(const platform::Event& event) { putOnLayer(*event.target<AbstractCucarachaDuck>()); }
    void onVoiceEnd();
    void checkOver();

    Ref<platform::MovieClip> _mother;
    Ref<platform::MovieClip> _placeholder;
    std::vector<Ref<AbstractCucarachaDuck>> _ducks;
    const Ref<VoiceQueue> _voice = create<VoiceQueue>();
};

} // namespace zorbel::game
