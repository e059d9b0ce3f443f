// What a managed sound tells its listeners.
#pragma once

#include "platform/core/Event.h"

namespace zorbel::sound {

class SoundEvent : public platform::EventOf<SoundEvent> {
public:
    /// Sent before playback begins; a listener may veto it.
    static constexpr std::string_view STARTING = "soundEvent_starting";
    static constexpr std::string_view COMPLETE = "soundEvent_Complete";
    static constexpr std::string_view LOOP_COMPLETE = "soundEvent_LoopComplete";

    explicit SoundEvent(std::string_view type = COMPLETE, bool forced = false)
        : EventOf(type, {.cancelable = true}), _forced(forced) {}

    /// Whether the sound was stopped, displaced or refused rather than played to its end.
    [[nodiscard]] bool isForced() const { return _forced; }

private:
    bool _forced;
};

} // namespace zorbel::sound
