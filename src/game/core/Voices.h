// Speech whose end somebody waits for. What cannot be played counts as ended, inside the call that asks for it.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace zorbel::sound {
class Sound;
class SoundEnqueuer;
class SoundEvent;
class SoundQueueEvent;
} // namespace zorbel::sound

namespace zorbel::game {

using Callback = std::function<void()>;

/// Speaks, in place of whatever is being said.
void say(std::string_view voice);
/// "wrong2" and 7 give "wrong27".
[[nodiscard]] std::string numbered(std::string_view stem, int number);

/// One voice.
class AwaitedVoice final : public virtual platform::Object {
public:
    /// Calls back once, when the voice has played out or is cut off. An earlier one is no longer awaited.
    void play(std::string_view voice, Callback onEnd);
    /// The voice speaks on, but its end goes unheard.
    void forget();

private:
    void onComplete();

    Ref<sound::Sound> _sound;
    Callback _onEnd;
};

/// Voices in a row. It hears of its own queue only, whoever else uses the engine's queue player.
class VoiceQueue final : public virtual platform::Object {
public:
    struct Callbacks {
        /// The last voice has ended, or another has cut the queue off.
        Callback onEnd{};
        /// One of the voices has played out; the next has not begun.
        std::function<void(std::string_view voice)> onVoiceEnd{};
    };

    VoiceQueue();

    /// Takes the place of the queue that it was playing, as after `stop`. Empty and unknown ids are skipped.
    void play(std::string_view queueId, std::vector<std::string> voices, Callbacks callbacks);
    /// Silences the queue without calling back.
    void stop();
    /// Empty while there is no queue.
    [[nodiscard]] const std::string& id() const { return _id; }

private:
    void onQueueComplete(const sound::SoundQueueEvent& event);
    void onSoundComplete(const sound::SoundEvent& event);

    Ref<sound::SoundEnqueuer> _enqueuer;
    std::string _id;
    Callbacks _callbacks;
};

} // namespace zorbel::game
