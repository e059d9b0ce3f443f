/*
 * Walks the user through three screens, a question, a progress display and a cancel question,
 * while packs are fetched one at a time. Opening ends in doOpened, which reads the texts, fills
 * the fields and makes the buttons; taps then reach onInteractiveClick through onButtonEvent.
 * Accepting starts the pack at _currentDownloadIndex, and its completion starts the next one or
 * closes the popup. _download is both the running pack and the sign that its events still count:
 * stopListening nulls it, and the handlers do nothing without it. Init must come first, since the
 * rest relies on at least one pack id.
 */
#include "ui/popups/DownloadPopup.h"

#include "assets/loaders/download/ZipDownloadAsset.h"
#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "ui/interactive/AInteractive.h"
#include "ui/popups/PopupManager.h"

namespace zorbel::ui {

using namespace platform;
using engine::GameEngineFacade;
namespace LogFactory = foundation::LogFactory;
using foundation::MovieClipHelpers::extract;

namespace {

struct Button {
    const char* id;
    const char* target;
};

constexpr std::array SCREENS{DownloadPopup::SCREEN_CONFIRM, DownloadPopup::SCREEN_DOWNLOAD, DownloadPopup::SCREEN_EXIT};
// The ids are the ones that onInteractiveClick compares. The first part of a target is the screen
// that holds the button, so btn_accept and btn_yes are different buttons though both clips are
// called btn_yes.
constexpr std::array<Button, 5> BUTTONS{{{"btn_accept", "confirm.container_low.btn_yes"},
                                         {"btn_deny", "confirm.container_low.btn_no"},
                                         {"btn_cancel", "download.container_low.btn_cancel"},
                                         {"btn_yes", "exit.container_low.btn_yes"},
                                         {"btn_no", "exit.container_low.btn_no"}}};
constexpr std::string_view STATUS_FIELD = "download.container_up.status";

} // namespace

Ref<IPopup> DownloadPopup::show(const std::vector<std::string>& packIds, Callback callback, std::string_view screenId) {
    return PopupManager::getInstance().open(
        NAME, {Array(packIds.begin(), packIds.end()), Value::box(std::move(callback)), screenId});
}

void DownloadPopup::init(const Xml& logic, const Arguments& arguments) {
    for (const auto& packId : argument(arguments, 0).elements()) {
        _packIds.push_back(packId.toText());
    }
    // language() takes the first id and startPack() indexes the list, so an empty list has to end
    // here.
    if (_packIds.empty()) {
        throw ArgumentError("The download popup was given no pack to download");
    }
    if (const auto* callback = argument(arguments, 1).unbox<Callback>()) {
        _callback = *callback;
    }
    if (const auto* screenId = argument(arguments, 2).getIf<std::string>()) {
        _screenID = *screenId;
    }
    _assetManager = GameEngineFacade::getInstance().assetManager();
    StagePopup::init(logic, arguments);
}

void DownloadPopup::sleep() {
    for (const auto& button : _buttons) {
        button->sleep();
    }
}

void DownloadPopup::wakeup() {
    for (const auto& button : _buttons) {
        button->wakeup();
    }
}

void DownloadPopup::destroy() {
    // Comes first, so that a pack that is still loading cannot call back into a popup whose
    // buttons are gone.
    stopListening();
    for (const auto& button : std::exchange(_buttons, {})) {
        button->removeEventListeners(this);
        button->destroy();
    }
    // Drops this popup's copy only. The last pack was handed its own copy in startPack.
    _callback = {};
    StagePopup::destroy();
}

void DownloadPopup::arrangeArt() {
    for (const auto name : SCREENS) {
        if (const auto screen = _mainMC->member<MovieClip>(name)) { // the opening action waits for them
            spreadOverStage(*screen);
        }
    }
}

void DownloadPopup::doOpened() {
    arrangeArt();
    showScreen(SCREEN_CONFIRM);

    readTexts();
    // With the screen id "intro" the question uses "confirm_title_intro" and
    // "confirm_message_intro"; without one it uses "confirm_title" and "confirm_message".
    const auto variant = _screenID.empty() ? "" : "_" + _screenID;
    showText("confirm.container_up.title", "confirm_title" + variant);
    showText("confirm.container_mid.tf_call_to_action", "confirm_message" + variant);
    showText("download.container_up.title", "download_title");
    showText(STATUS_FIELD, "download_message");
    setField("download.container_mid.message", "");
    showText("exit.container_up.title", "exit_title");
    showText("exit.container_mid.tf_call_to_action", "exit_message");
    showPercentage(0);

    makeButtons();
    track("DownloadConfirm");
    StagePopup::doOpened();
}

void DownloadPopup::onInteractiveClick(AInteractive& element) {
    const auto& id = element.getID();
    if (id == "btn_accept") {
        if (const auto unknown = unknownPack()) {
            // It can never come in, and the packs before it would be downloaded for nothing.
            LogFactory::getLogger(fmt::format("POPUP[{}]", NAME))
                ->error("Unknown extension pack [{}]: nothing is downloaded", *unknown);
            close();
            return;
        }
        showScreen(SCREEN_DOWNLOAD);
        // Takes back the stop that btn_yes may have set in an earlier dialog, before a new
        // download starts.
        _assetManager->setDownloadStopped(false, language());
        startPack();
    } else if (id == "btn_deny") {
        close();
        track("DownloadClose");
    } else if (id == "btn_cancel") {
        // The download goes on behind this question, so progress still arrives, and the popup may
        // close by itself before there is an answer.
        showScreen(SCREEN_EXIT);
        track("DownloadCancel");
    } else if (id == "btn_yes") {
        // Must precede the stop: an error event raised by it would otherwise count as a failure
        // and bring back the confirm screen.
        stopListening();
        _assetManager->setDownloadStopped(true, language());
        _assetManager->stopExtensionDownload(_packIds[_currentDownloadIndex]);
        track("DownloadCancelYes");
        close();
    } else if (id == "btn_no") {
        showScreen(SCREEN_DOWNLOAD);
        track("DownloadCancelNo");
    }
}

void DownloadPopup::makeButtons() {
    for (const auto& [id, target] : BUTTONS) {
        const auto& button = _buttons.emplace_back(create<AInteractive>());
        button->init(_mainMC, {{"ID", id}, {"target", target}, {"idle", "idle"}, {"over", "hit"}});
        button->addEventListener(AInteractiveEvent::A_INTERACTIVE_EVENT, this, &DownloadPopup::onButtonEvent);
        button->start();
    }
}

void DownloadPopup::readTexts() {
    // With a locale, the manager's module replaces _texts, or leaves it empty if there is no such
    // module. Without one, the modules in the language file that match both the popup and the
    // language of the first pack are merged.
    if (!_assetManager->getLocale().empty()) {
        const auto texts = GameEngineFacade::getInstance().localizationManager();
        _texts = texts->getAllTextsFromModule(NAME).value_or(assets::ModuleTexts());
        return;
    }
    const auto file = _assetManager->getXML("langTexts", std::string(PELLORA_INTRO_LEVEL_PACKAGE) + ".main");
    for (const auto& module : file.children("module")) {
        if (module.attribute("id") == NAME && module.attribute("lang") == language()) {
            assets::mergeTexts(module, _texts);
        }
    }
}

void DownloadPopup::showText(std::string_view fieldPath, const std::string& textId) {
    const auto text = _texts.find(textId);
    // An id without a text shows the marker for missing texts instead of leaving the field as it
    // was.
    setField(fieldPath, text != _texts.end()
                            ? text->second
                            : assets::LocalizationManager::missingText(_assetManager->getLocale(), NAME, textId));
}

void DownloadPopup::setField(std::string_view fieldPath, std::string_view text) {
    // Progress events set the same status again and again; the comparison keeps the field from
    // being set when nothing has changed.
    if (const auto field = extract<TextField>(_mainMC, fieldPath); field->text() != text) {
        field->setText(text);
    }
}

void DownloadPopup::showScreen(std::string_view name) {
    for (const auto screen : SCREENS) {
        extract(_mainMC, screen)->setVisible(screen == name);
    }
}

void DownloadPopup::showPercentage(int percentage) {
    _percentage = percentage;
    // Both screens are written, so the exit question shows the current figure however often the
    // user switches between them.
    for (const auto* field : {"download.container_up.loader.tf_loader", "exit.container_up.loader.tf_loader"}) {
        setField(field, std::to_string(percentage) + "%");
    }
}

void DownloadPopup::track(std::string_view step) const {
    trackScreen(std::string(step) + ": " + join(_packIds, ","));
}

std::optional<std::string> DownloadPopup::unknownPack() const {
    const auto* table = _assetManager->getExtensionPacks();
    for (const auto& packId : _packIds) {
        // Without a table the first pack already counts as unknown.
        if (!table || !table->contains(packId)) {
            return packId;
        }
    }
    return std::nullopt;
}

std::string DownloadPopup::language() const {
    // The part before the first underscore: "de_core" gives "de". An id without an underscore is
    // returned whole, because substr then runs to the end.
    return _packIds.front().substr(0, _packIds.front().find('_'));
}

void DownloadPopup::onButtonEvent(AInteractiveEvent& event) {
    // Acts on the release, not the press. Once close has begun getIsOpened is false, so a late tap
    // during the closing action does nothing.
    if (event.getMouseEvent().type() == MouseEvent::MOUSE_UP && getIsOpened()) {
        onInteractiveClick(*event.getAInteractive());
    }
}

void DownloadPopup::startPack() {
    const bool isLast = _currentDownloadIndex + 1 == _packIds.size();
    // Earlier packs get an empty callback, so the caller hears of the last one alone. _callback is
    // copied and not moved, because a retry after a failure has to pass it again.
    _download = _assetManager->downloadExtension(_packIds[_currentDownloadIndex], isLast ? _callback : Callback());
    _download->addEventListener(assets::ZipEvent::ZIP_PROGRESS_EVENT, this, &DownloadPopup::onPackProgress);
    _download->addEventListener(Event::COMPLETE, this, &DownloadPopup::onPackComplete);
    _download->addEventListener(ErrorEvent::IO_ERROR, this, &DownloadPopup::onPackFailed);
    track("Downloading");
}

void DownloadPopup::stopListening() {
    // The member is null before the listeners go, while the local reference keeps the download
    // alive until they are removed.
    if (const auto download = std::exchange(_download, nullptr)) {
        download->removeEventListeners(this);
    }
}

void DownloadPopup::onPackProgress(const assets::ZipEvent& event) {
    if (!_download) {
        return;
    }
    const double ofPack = event.bytesTotal() > 0 ? toInt(event.bytesLoaded() * 100 / event.bytesTotal()) : 0;
    // Each pack has an equal share, whatever its size. With two packs, the second at 60 of 200
    // bytes gives 30, and (100 + 30) / 2 = 65. A total of 0 counts as 0 percent and avoids the
    // division.
    const double ofAll =
        (100 * static_cast<double>(_currentDownloadIndex) + ofPack) / static_cast<double>(_packIds.size());
    // If unpacking that second pack then reports 20 percent, the sum is 60 and the display stays
    // at 65.
    showPercentage(std::max(_percentage, toInt(ofAll))); // unpacking counts from 0 again

    // Gives text ids such as "content_downloading" or "lang_unzipping".
    const std::string kind = _download->pack().type == "core" ? "content" : "lang";
    showText(STATUS_FIELD, kind + (event.isDownloading() ? "_downloading" : "_unzipping"));
}

void DownloadPopup::onPackComplete() {
    if (!_download) { // the callback, which runs first, has destroyed the popup
        return;
    }
    // Has to come before startPack, which overwrites _download: the finished pack would otherwise
    // keep its listeners.
    stopListening();
    if (_currentDownloadIndex + 1 < _packIds.size()) {
        // Advances only when another pack follows, so the index stays valid for _packIds, also
        // after the last pack.
        ++_currentDownloadIndex;
        startPack();
    } else {
        track("DownloadComplete");
        close();
    }
}

void DownloadPopup::onPackFailed() {
    if (_download) {
        // Neither the index nor the percentage is reset, so accepting again resumes at this pack
        // and the figure does not drop.
        stopListening();
        _assetManager->stopExtensionDownload(_packIds[_currentDownloadIndex]);
        showScreen(SCREEN_CONFIRM);
    }
}

} // namespace zorbel::ui
