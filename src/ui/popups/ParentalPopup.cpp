#include "ui/popups/ParentalPopup.h"

#include "assets/locale/LocalizationManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/ArrayHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "ui/interactive/AInteractive.h"
#include "ui/popups/PopupManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zorbel::ui {

using namespace platform;
using namespace foundation;
using MovieClipHelpers::extract;

namespace {

constexpr int SLOTS = 4;
/// The numbers offered when the texts give fewer than four words.
constexpr int FALLBACK_LARGEST = 9;
/// The close button has this scale on the screen, when the stage's shorter side is the design's height.
constexpr double CLOSE_BUTTON_SCALE = 0.75;
constexpr double DESIGN_HEIGHT = 720;
constexpr std::string_view NUMBER_FIELD = "tf_number.tf_text";
/// The share of the number field's width that its text may take. The field spans the egg, and two digits at full size
/// would run into its white outline, white on white.
constexpr double NUMBER_ROOM = 0.8;

std::string textOf(std::string_view id) {
    return engine::GameEngineFacade::getInstance().localizationManager()->getText(
        id, ParentalPopup::LOCALIZABLE_TEXT_ASSET_PACKAGE);
}

/// The numbers up to "max_limit" that have a word, found among the module's texts: a huge limit, or a huge number with
/// a word, costs no more than the texts there are. Each run of numbers in range without a word is logged as one line.
/// With too few words it is all of 0 to 9: the missing-text marker names its number, so an adult can still get through.
std::vector<int> candidates() {
    std::vector<int> numbers;
    const auto logger = LogFactory::getLogger("Popup parental");
    const auto reportMissing = [&](double from, double to) {
        if (from == to) {
            logger->fatal("Number description missing: {}", toText(from));
        } else if (from < to) {
            logger->fatal("Number description missing: {} to {}", toText(from), toText(to));
        }
    };
    const auto limitText = textOf("max_limit");
    if (const double limit = std::floor(toNumber(limitText)); !(limit >= 0)) {
        logger->error("The largest number is not a number from 0 up: {}", limitText);
    } else {
        const double largest = std::min(limit, double(std::numeric_limits<int>::max()));
        const auto texts = engine::GameEngineFacade::getInstance().localizationManager()->getAllTextsFromModule(
            ParentalPopup::LOCALIZABLE_TEXT_ASSET_PACKAGE);
        for (const auto& [id, word] : texts.value_or(assets::ModuleTexts())) {
            const double number = toNumber(id);
            if (number >= 0 && number <= largest && number == std::floor(number) && id == toText(number) &&
                word.find("missing", 1) == std::string::npos) {
                numbers.push_back(static_cast<int>(number));
            }
        }
        std::ranges::sort(numbers);
        double next = 0;
        for (const int number : numbers) {
            reportMissing(next, number - 1.0);
            next = number + 1.0;
        }
        reportMissing(next, limit);
    }
    if (numbers.size() < SLOTS) {
        numbers.resize(FALLBACK_LARGEST + 1);
        std::iota(numbers.begin(), numbers.end(), 0);
    }
    return numbers;
}

void moveFirstBack(std::vector<int>& numbers) {
    std::rotate(numbers.begin(), numbers.begin() + 1, numbers.begin() + 1 + MathHelpers::randomInt(1, SLOTS - 1));
}

/// Never ascending, which is the order that this very game teaches.
std::vector<int> drawNumbers() {
    auto remaining = candidates();
    std::vector<int> drawn;
    while (drawn.size() < SLOTS) {
        const auto pick = remaining.begin() + MathHelpers::randomInt(0, static_cast<int>(remaining.size()) - 1);
        drawn.push_back(*pick);
        remaining.erase(pick);
    }
    if (std::ranges::is_sorted(drawn)) {
        moveFirstBack(drawn);
    }
    return drawn;
}

} // namespace

Ref<IPopup> ParentalPopup::show(std::function<void()> callback, double scale) {
    const auto passed = [callback = std::move(callback)](const Arguments&) { callback(); };
    return PopupManager::getInstance().open(NAME, {Value::box(Callback(passed)), Array(), scale});
}

void ParentalPopup::init(const Xml& logic, const Arguments& arguments) {
    if (const auto* callback = argument(arguments, 0).unbox<Callback>()) {
        _callBack = *callback;
    }
    _callBackArguments = argument(arguments, 1).elements();
    StagePopup::init(logic, arguments);
}

void ParentalPopup::close() {
    const auto pinned = refTo(this);
    if (getIsOpened() && !std::exchange(_isClosing, true) && !isPassed()) {
        sendNotification(POPUP_PARENTAL_CLOSED);
    }
    StagePopup::close();
}

void ParentalPopup::destroy() {
    _callBack = {};
    _callBackArguments.clear();
    StagePopup::destroy();
}

void ParentalPopup::arrangeArt() {
    const Stage& stage = Stage::getInstance();
    const double screenScale = std::min(stage.stageWidth(), stage.stageHeight()) / DESIGN_HEIGHT * CLOSE_BUTTON_SCALE;
    extract(_mainMC, "container_up.close")->setScale(screenScale / _mainMC->scaleX());
    spreadOverStage(*_mainMC);
}

void ParentalPopup::prepareArt() {
    const auto numbers = drawNumbers();
    for (std::size_t slot = 0; slot < numbers.size(); ++slot) {
        const auto icon =
            MovieClipHelpers::createFromAppDom(_mainMCAppDom, fmt::format("{}{}", PARENTAL_ICON_ID, slot));
        const auto field = extract<TextField>(icon, NUMBER_FIELD);
        const double room = field->width() * NUMBER_ROOM;
        field->setX(field->x() + (field->width() - room) / 2);
        field->setWidth(room); // the field shrinks what would not fit
        field->setText(std::to_string(numbers[slot]));
        icon->setName("icon");
        extract<DisplayObjectContainer>(_mainMC, fmt::format("container_low.b{}", slot))->addChild(icon);
    }

    _sequence = numbers;
    if (ArrayHelpers::arrayShuffle(_sequence).front() == numbers.front()) { // tapping from left to right never passes
        moveFirstBack(_sequence);
    }
    showPrompt();
}

void ParentalPopup::showPrompt() {
    std::vector<std::string> words;
    words.reserve(_sequence.size());
    for (const int number : _sequence) {
        words.push_back(textOf(std::to_string(number)));
    }
    auto prompt = textOf(LOCALIZABLE_TEXT_ASSET_ID) + " " + join(words, ", ") + ".";
    if (const auto lineBreak = prompt.find("^^"); lineBreak != std::string::npos) {
        prompt.replace(lineBreak, 2, "\n");
    }
    const auto field = extract<TextField>(_mainMC, "container_mid.tf.tf_text");
    auto format = field->defaultTextFormat();
    format.align = TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setText(prompt);
}

void ParentalPopup::doOpened() {
    StagePopup::doOpened();
    trackScreen("Parental");
}

void ParentalPopup::onInteractiveClick(AInteractive& element) {
    if (element.getID() == "btn_close" || isPassed()) {
        close();
        return;
    }
    const auto field =
        extract<TextField>(_mainMC, fmt::format("container_low.{}.icon.{}", element.getID(), NUMBER_FIELD));
    if (toInt(field->text()) != _sequence[_rightTaps]) {
        close();
        return;
    }
    field->setTextColor(0);
    ++_rightTaps;
    if (isPassed()) {
        if (const auto callback = std::exchange(_callBack, {})) {
            guarded([&] { callback(std::exchange(_callBackArguments, {})); });
        }
        close();
    }
}

} // namespace zorbel::ui
