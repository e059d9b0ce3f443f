/*
 * Shows the extension's rating prompt with texts in the current language, and answers the caller
 * with one message when the user chooses to rate or the network is unavailable.
 */
#include "shell/managers/RatingPrompt.h"

#include "shell/PelloraIntroLevel.h"

namespace zorbel::shell {

using namespace platform;

namespace {

// The extension receives these by position, in "create" as well as in "show", so their order
// matters.
constexpr std::array TEXT_IDS{"rate_us_title", "rate_us_description", "rate_us_rate_btn", "rate_us_later_btn",
                              "rate_us_never_btn"};
/// The extension can also prompt by itself, on that many conditions. They are all left at 0.
constexpr std::size_t PROMPT_CONDITIONS = 4;

} // namespace

void RatingPrompt::show(OnResult onResult) {
    const auto extension = _extension ? _extension : ExtensionContext::createExtensionContext(EXTENSION_ID);
    if (!extension || !extension->call("isSupported").isTruthy()) {
        return;
    }
    Arguments texts;
    for (const auto* id : TEXT_IDS) {
        texts.emplace_back(PelloraIntroLevel::text(id));
    }
    // The exchange returns the previous value, which is null just the first time, so creation and
    // the listener happen once.
    if (!std::exchange(_extension, extension)) {
        Arguments setUp{PelloraIntroLevel::edition().appleId};
        setUp.insert(setUp.end(), texts.begin(), texts.end());
        setUp.insert(setUp.end(), PROMPT_CONDITIONS, 0);
        extension->call("create", setUp);
        extension->addEventListener(StatusEvent::STATUS, this, &RatingPrompt::onStatus);
    }
    _onResult = std::move(onResult);
    extension->call("resetConditions");
    extension->call("show", texts);
}

void RatingPrompt::onStatus(StatusEvent& event) {
    const bool hasRated = event.code() == RATE_SELECTED;
    if (_onResult && (hasRated || event.code() == NETWORK_UNAVAILABLE)) {
        // The callback is emptied before it runs, so a second event finds none, and the callback
        // may itself call show with a new one.
        std::exchange(_onResult, {})(PelloraIntroLevel::text(hasRated ? "thanks_message" : "no_net_message"));
    }
}

} // namespace zorbel::shell
