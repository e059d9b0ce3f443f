// The app with a child in front of it, and a record of what it says and reports.
#pragma once

#include "play/support/Player.h"

namespace zorbel::sound {
class Sound;
} // namespace zorbel::sound

namespace zorbel::test {

class RecordingExtension;

using Texts = std::vector<std::string>;

/// Operations that wait for something throw when it does not come.
class Game : public App {
public:
    explicit Game(Options options = Options());

    /// Stores the progress of a child who has won the first levels, and been in each of those `visits` times.
    void seed(int levelsWon, int visits = 2);
    /// Boots if need be, and has the engine show the map and then the level, whatever doors are open. 0 is the map.
    void open(int level);
    /// The player gives answers, 'r' right and 'w' wrong, each when the one before has been reported.
    void answer(std::string_view answers);
    /// Runs until a voice whose id begins so is speaking.
    void waitForVoice(std::string_view idStart);
    void waitForSilence();
    void waitForMap();

    /// The ids of the voices since the last call. One that was cut off ends in "!".
    [[nodiscard]] Texts takeVoices();
    /// The analytics events since the last call, as "Level 1 Start", "choice_level1 right" or "reward_level1 given".
    [[nodiscard]] Texts takeReports();
    /// A list of the store's record for a language, as "1,0,0".
    [[nodiscard]] static std::string stored(std::string_view language, std::string_view list);

    Player player{*this};
    /// Called before each step that the player takes for `answer` and `waitForMap`.
    std::function<void()> beforeStep = [] {};

private:
    void listen();
    [[nodiscard]] std::ptrdiff_t choicesReported() const;

    std::string _language;
    bool _isBooted = false;
    Ref<RecordingExtension> _analytics;
    platform::Subscription _ear;
    platform::Subscription _endOfVoice;
    WeakRef<sound::Sound> _lastVoice;
    Texts _voices;
};

} // namespace zorbel::test
