/*
 * Runs the app for a test and keeps two records meanwhile: the voices heard, looked for on each
 * frame, and the calls that the recording analytics extension receives. The waiting operations run
 * frames until the app shows the expected state, and otherwise throw an error that names what was
 * missing and the level. Taking a record empties it, so a test can take, act and take again to see
 * what its own act caused.
 */
#include "play/support/Game.h"

#include "analytics/extensions/Extensions.h"
#include "engine/GameEngineFacade.h"
#include "game/core/GameHelper.h"
#include "platform/core/Text.h"
#include "platform/storage/LocalStore.h"
#include "sound/SoundManager.h"
#include "support/RecordingExtension.h"

#include <fmt/core.h>

namespace zorbel::test {

using namespace platform;
using game::GameHelper;
using sound::SoundEvent;

namespace {

Ref<sound::Sound> voice() {
    const auto sounds = engine::GameEngineFacade::getInstance().soundManager();
    return sounds ? sounds->getVoiceChannelSound() : nullptr;
}

void require(bool condition, std::string_view what) {
    if (!condition) {
        throw Error(fmt::format("Waited in vain for {}, in level[{}]", what, App::currentLevel()));
    }
}

} // namespace

Game::Game(Options options)
    : App(options), _language(options.language),
      _analytics(RecordingExtension::install(analytics::Track::EXTENSION_ID)),
      _ear(runtime().frames().subscribe(Event::ENTER_FRAME, [this](Event&) { listen(); })) {}

void Game::seed(int levelsWon, int visits) {
    GameHelper::initSO();
    Value& record = LocalStore::getLocal(GameHelper::STORE).data()["lang"][_language];
    record["levels"] = Array(levelsWon, 1);
    // One entry more than in the list of levels: seed(2) stores levels 1,1 and sessions 2,2,2.
    record["sessions"] = Array(levelsWon + 1, visits);
}

void Game::open(int level) {
    // The current level is also empty during a switch, so the flag is needed to keep a later call
    // from booting again.
    if (!std::exchange(_isBooted, true) && currentLevel().empty()) {
        boot();
    }
    if (currentLevel() != Player::levelId(0)) {
        std::ignore = takeVoices();
        goTo(Player::levelId(0));
    }
    if (level > 0) {
        engine::GameEngineFacade::getInstance().displayLevel(Player::levelId(level));
        require(runUntil([] { return !voice(); }), "the map to fall silent");
        // Cleared once the map is silent but before the wait for the level, so that what is said
        // and reported while the level comes up is kept for the test.
        std::ignore = takeVoices();
        std::ignore = takeReports();
        require(runUntilLevel(Player::levelId(level)), "the level");
    }
}

void Game::answer(std::string_view answers) {
    for (const char answer : answers) {
        const auto before = choicesReported();
        // Any change of the count ends the wait. A beforeStep that calls takeReports would empty
        // the calls and could pass for an answer.
        for (int steps = 0; choicesReported() == before; ++steps) {
            require(steps < 500, "an answer to count");
            beforeStep();
            player.step(answer == 'r' ? Player::Answer::Right : Player::Answer::Wrong);
        }
    }
}

void Game::waitForVoice(std::string_view idStart) {
    require(runUntil([&] { return voice() && voice()->getID().starts_with(idStart); }), idStart);
}

void Game::waitForSilence() {
    require(runUntil([] { return !voice(); }), "silence");
}

void Game::waitForMap() {
    for (int steps = 0; currentLevel() != Player::levelId(0); ++steps) {
        require(steps < 500, "the map");
        beforeStep();
        runFrames(5);
    }
}

Texts Game::takeVoices() {
    listen();
    // The handler writes to the last entry of _voices, so it must be gone before the list is
    // emptied. A voice that is taken while it still speaks gets no "!" later.
    _endOfVoice.reset();
    return std::exchange(_voices, {});
}

Texts Game::takeReports() {
    Texts reports;
    for (const auto& call : std::exchange(_analytics->calls, {})) {
        // The account, the app's name and its id come first; then the category, the action and the label.
        if (const auto fields = split(call, ","); call.starts_with("trackEvent")) {
            // Without a label, category and action are joined, as in "Level 1 Start"; with one,
            // action and label, as in "choice_level1 right". A call with fewer than six fields
            // makes at() throw.
            const std::size_t first = fields.at(5).empty() ? 3 : 4;
            reports.push_back(fmt::format("{} {}", fields[first], fields[first + 1]));
        }
    }
    return reports;
}

std::string Game::stored(std::string_view language, std::string_view list) {
    return LocalStore::getLocal(GameHelper::STORE).data().get("lang").get(language).get(list).toText();
}

void Game::listen() {
    // Compared by object and not by id, so a new sound with the same id is listed again. The weak
    // reference does not keep the old sound alive.
    if (const auto speaking = voice(); speaking && speaking != _lastVoice.lock()) {
        _lastVoice = speaking;
        _voices.push_back(speaking->getID());
        _endOfVoice = speaking->subscribe<SoundEvent>(
            SoundEvent::COMPLETE, [this](SoundEvent& event) { _voices.back() += event.isForced() ? "!" : ""; });
    }
}

std::ptrdiff_t Game::choicesReported() const {
    return std::ranges::count_if(_analytics->calls,
                                 [](const std::string& call) { return call.find(",choice_") != std::string::npos; });
}

} // namespace zorbel::test
