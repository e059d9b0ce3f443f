// Moves a character's mouth while a voice plays.
#pragma once

#include "sound/SoundManager.h"

namespace zorbel::platform {
class MovieClip;
}

namespace zorbel::sound {

/// The mouth's first frame is the closed one, and all others are open shapes. A character without a mouth speaks
/// all the same. Every `startSynch` ends in a `SoundEvent::COMPLETE`.
class SpeechManager final : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    /// The mouth's name is a dotted path inside the character.
    SpeechManager(Ref<SoundManager> soundManager, const Ref<platform::MovieClip>& character,
                  std::string_view mouthName = "mouth");

    /// Plays the sound on the voice channel, in place of the voice being followed.
    void startSynch(std::string_view soundId);
    /// Sends a forced completion even when there is no voice.
    void stopSynch();
    [[nodiscard]] bool isSynching() const { return _snd != nullptr; }

    // It is the sound manager that pauses the voice.
    void sleep() override {}
    void wakeup() override {}
    void destroy() override;

private:
    void onEnterFrame();
    void onVoiceComplete(SoundEvent& event);
    void finish(bool forced);
    void showMouth(int frame);

    Ref<SoundManager> _soundManager;
    Ref<platform::MovieClip> _mcMouth;
    Ref<Sound> _snd;
    bool _movesThisFrame = false;
};

} // namespace zorbel::sound
