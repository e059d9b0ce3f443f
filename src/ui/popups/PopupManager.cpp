/*
 * Builds popups by id from a table of factories and shows them in one holder sprite, over a layer
 * drawn in that sprite's own graphics. A popup enters the created list in open(), joins the stack
 * when its opened notification arrives, and leaves both at its closed notification, which queues
 * it for a later destroy. A single timer empties that queue. init() has to run before open(),
 * which needs the holder, and before known popups are registered, since it clears their table.
 */
#include "ui/popups/PopupManager.h"

#include "assets/loaders/manager/AssetManager.h"
#include "assets/loaders/types/SwfAsset.h"
#include "engine/GameEngineFacade.h"
#include "foundation/errors/Errors.h"
#include "foundation/helpers/MathHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/logging/Logger.h"
#include "platform/display/Stage.h"
#include "ui/popups/RestrictionPopup.h"

#include <algorithm>

namespace zorbel::ui {

using namespace platform;
using namespace foundation;

namespace {

auto logger() {
    return LogFactory::getLogger("POPUP MANAGER");
}

void requireId(std::string_view popupId) {
    if (popupId.empty()) {
        throw ArgumentNullError("popupId");
    }
}

// Gives null when the engine has no asset manager.
Ref<assets::SwfAsset> findMovie(std::string_view assetId, std::string_view packageId) {
    const auto assets = engine::GameEngineFacade::getInstance().assetManager();
    return assets ? refCast<assets::SwfAsset>(assets->getAsset(assetId, packageId)) : nullptr;
}

} // namespace

void PopupManager::init(const Ref<Sprite>& holder) {
    if (!holder) {
        throw ArgumentNullError("holder");
    }
    _holder = holder;
    letHolderTakeInput();
    _holder->graphics().clear();
    _openedPopupsStack.clear();
    _createdPopups.clear();
    // The logic documents and the movie sources are not cleared, so unlike the known popups they
    // may be added before init().
    _knownPopups.clear();
    // After the levels have been refitted, since a popup may take their scale.
    Stage::getInstance().addEventListener(Event::RESIZE, this, &PopupManager::onStageResize, {.priority = -1});
    // The check takes its stage from the holder once, here, so the holder must already be on the
    // stage for the overlays to have a place.
    RestrictionPopup::getInstance().init(*holder);
}

void PopupManager::addPuLogic(std::string_view name, Xml logic) {
    _puLogics.insert_or_assign(std::string(name), std::move(logic));
}

void PopupManager::addKnownPopup(std::string_view popupId, PopupClass make) {
    // When the id is taken, emplace leaves the first class in the table, so the throw changes
    // nothing.
    if (!_knownPopups.emplace(popupId, std::move(make)).second) {
        throw ArgumentError("Popup with this ID already exists in dictionary!");
    }
}

void PopupManager::removeKnownPopup(std::string_view popupId) {
    if (_knownPopups.erase(std::string(popupId)) == 0) {
        throw ArgumentError(_holder || !_knownPopups.empty() ? "No such popup ID!"
                                                             : "Dictionary of known popups not instanciated yet!");
    }
}

PopupManager& PopupManager::addKnownPopupsFromIndexedArray(const std::vector<KnownPopup>& entries) {
    for (const auto& [id, make] : entries) {
        _knownPopups[id] = make;
    }
    return *this;
}

PopupManager& PopupManager::addKnownPopupsFromAssociativeArray(const PopupClasses& classes) {
    for (const auto& entry : classes) {
        // Entries ahead of the duplicate stay registered when this throws.
        if (!_knownPopups.insert(entry).second) {
            throw ArgumentError("not named error :)");
        }
    }
    return *this;
}

PopupManager& PopupManager::addKnownPopupsFromDictionary(PopupClasses classes) {
    _knownPopups = std::move(classes);
    return *this;
}

Ref<IPopup> PopupManager::open(std::string_view popupId, const Arguments& arguments) {
    requireId(popupId);
    logger()->debug("OPENING POPUP[{}]", popupId);
    const auto known = _knownPopups.find(popupId);
    if (known == _knownPopups.end()) {
        throw ArgumentError(fmt::format("No popup class is known by the id [{}]", popupId));
    }
    // Before init() this throws, and no popup has been made yet.
    const auto parent = holder().parent();
    auto popup = known->second();
    try {
        // Runs before the popup is listed or shown, so a failure here comes before any layer is
        // drawn for it.
        popup->init(findLogic(popupId), arguments);
        // The popup is not on the stack until it reports that it has opened. Until then this list
        // is how a stage resize reaches it and how an early close gets it queued for destruction.
        _createdPopups.push_back(popup);
        if (_openedPopupsStack.empty()) {
            drawLayer();
        }
        if (parent) {
            // Adding the holder to its own parent again moves it to the end of the display list,
            // above siblings that were added since.
            parent->addChild(_holder);
        }
        _holder->addChild(popup);
        popup->open();
    } catch (const std::exception&) {
        popup->destroy(); // or the layer would go on blocking every touch
        throw;
    }
    startCleanupTimer();
    return popup;
}

Ref<IPopup> PopupManager::close(std::optional<std::string_view> popupId) {
    if (popupId && !_openedPopupsStack.empty()) {
        requireId(*popupId);
    }
    // The search runs from the top down. With a, b, a on the stack, closing "a" takes the upper
    // one; without an id the first popup met, the topmost, is taken.
    const auto found = std::find_if(_openedPopupsStack.rbegin(), _openedPopupsStack.rend(),
                                    [&](const auto& popup) { return !popupId || popup->getId() == *popupId; });
    if (found == _openedPopupsStack.rend()) {
        return nullptr;
    }
    auto popup = *found;
    // Taken off before its close() runs, without waiting for the notification. closeAll() relies
    // on this to reach the next popup at each step. The copy above is needed because the erase
    // invalidates the iterator.
    std::erase(_openedPopupsStack, popup);
    logger()->debug("CLOSING POPUP[{}]", popupId.value_or("null"));
    popup->close();
    return popup;
}

void PopupManager::closeAll() {
    while (close()) {
    }
}

void PopupManager::removeAllPopups() {
    // The stack is emptied before the loop, so closed notifications that arrive during it do not
    // disturb the iteration, and onPopupClosed() finds no popup underneath to wake and show.
    for (const auto& popup : std::exchange(_openedPopupsStack, {})) {
        popup->close();
    }
}

Ref<IPopup> PopupManager::getCurrentPopupMC() const {
    return _openedPopupsStack.empty() ? nullptr : _openedPopupsStack.back();
}

void PopupManager::modifyTranslucidLayerColour(std::uint32_t colour) {
    _colour = colour;
    if (!_openedPopupsStack.empty()) {
        drawLayer();
    }
}

void PopupManager::modifyTranslucidLayerAlpha(double alpha) {
    // Called only for its throw: with no popup open the rest would pass silently without a holder.
    static_cast<void>(holder());
    // An alpha of 1.5 is stored as 1, and -0.2 as 0.
    _alpha = MathHelpers::clamp(alpha, 0, 1);
    modifyTranslucidLayerColour(_colour);
}

void PopupManager::modifyTranslucidLayerXY(double x, double y) {
    holder().setPosition({x, y});
}

void PopupManager::scaleTranslucidLayer(int width, int height) {
    if (_holder && !_openedPopupsStack.empty()) {
        _openedPopupsStack.front()->resize(width, height);
        fillLayer(WHITE, 0.5, {static_cast<double>(width), static_cast<double>(height)});
    }
}

Ref<assets::SwfAsset> PopupManager::getMainSWFAsset() {
    return findMovie(getInstance()._assetID, getInstance()._assetPackage);
}

void PopupManager::addSwfAsset(std::string_view assetId, std::string_view packageId) {
    // The movie is looked up now and not again later, so one that cannot be found yet is stored as
    // null beside its ids.
    _swfAssets.push_back({findMovie(assetId, packageId), std::string(assetId), std::string(packageId)});
}

void PopupManager::sleep() {
    // Loops over a copy, so a popup may change the stack from inside its own sleep().
    for (const auto& popup : getOpenedPopups()) {
        popup->sleep();
    }
}

void PopupManager::wakeup() {
    for (const auto& popup : getOpenedPopups()) {
        popup->wakeup();
    }
    if (_holder) {
        letHolderTakeInput();
    }
}

void PopupManager::destroy() {
    // With the created list emptied first, a closed notification sent during these calls cannot
    // queue a popup for a second destroy.
    for (const auto& popup : std::exchange(_createdPopups, {})) {
        popup->destroy();
    }
    closeAll();
    // Popups closed earlier may still be waiting for the timer, so they are destroyed now. The
    // timer is cancelled separately because cleanUp() leaves it running when the queue is empty.
    cleanUp();
    _cleanupTimer.cancel();
    if (const auto facade = Facade::current()) {
        facade->removeMediator(NAME);
    }
    Stage::getInstance().removeEventListeners(this);
    _holder.reset();
    _knownPopups.clear();
}

std::vector<std::string_view> PopupManager::listNotificationInterests() const {
    return {PopupConsts::POPUP_CLOSED, PopupConsts::POPUP_OPENED};
}

void PopupManager::handleNotification(const Notification& notification) {
    const auto popup = notification.body.object<IPopup>();
    // Both handlers may draw on or read the holder's popups, so news that comes after destroy() is
    // ignored.
    if (!popup || !_holder) {
        return;
    }
    if (notification.name == PopupConsts::POPUP_CLOSED) {
        onPopupClosed(popup);
    } else if (popup->getIsOpened()) { // whoever heard the news first may have closed it
        onPopupOpened(popup);
    }
}

Sprite& PopupManager::holder() const {
    if (!_holder) {
        throw IllegalOperationError("No holder!");
    }
    return *_holder;
}

Xml PopupManager::findLogic(std::string_view popupId) const {
    for (const auto& [name, document] : _puLogics) {
        for (const auto& element : document.children("popUp")) {
            if (element.attribute("id") == popupId) {
                return element;
            }
        }
    }
    // An id without an element gives an empty Xml, which open() hands to the popup's init().
    return {};
}

void PopupManager::onPopupOpened(const Ref<IPopup>& popup) {
    if (std::ranges::find(_openedPopupsStack, popup) != _openedPopupsStack.end()) {
        throw IllegalOperationError("Popup is already opened and i'm aware of it. This shouldn't happen.");
    }
    // The others are closed or put to sleep before the new popup is pushed, so neither step
    // touches it. If b opens over a, a sleeps hidden; when b closes, onPopupClosed() activates,
    // wakes and shows a.
    if (_closeAll) {
        removeAllPopups();
    }
    for (const auto& below : getOpenedPopups()) {
        below->sleep();
        below->setVisible(false);
    }
    _openedPopupsStack.push_back(popup);
}

void PopupManager::onPopupClosed(const Ref<IPopup>& popup) {
    MovieClipHelpers::removeFromParent(popup);
    // Needed although close() has erased it already, because a popup can also close by itself
    // without going through the manager.
    std::erase(_openedPopupsStack, popup);
    // Only a popup still in the created list is queued, so a repeated notification cannot queue it
    // twice.
    if (std::erase(_createdPopups, popup) > 0) {
        _popupsToBeDestroyed.push_back(popup);
        startCleanupTimer();
    }
    if (const auto top = getCurrentPopupMC()) {
        top->activate();
        top->wakeup();
        top->setVisible(true);
    } else if (std::ranges::none_of(_createdPopups, &IPopup::getIsOpened)) { // none is still opening
        // Clearing while another popup is opening would wipe the layer that open() drew for it.
        _holder->graphics().clear();
    }
}

void PopupManager::onStageResize() {
    if (_holder && !_createdPopups.empty()) {
        drawLayer();
        std::ranges::for_each(getCreatedPopups(), &IPopup::fitToStage);
    }
}

void PopupManager::startCleanupTimer() {
    // A running interval is left alone, so a popup waits only for the next tick. With ticks at
    // 2000, 4000 and 6000 ms, one closed at 5000 is destroyed at 6000.
    if (!_cleanupTimer.isPending()) {
        _cleanupTimer = setInterval(CLEANUP_PERIOD, weakCallback(this, &PopupManager::cleanUp));
    }
}

void PopupManager::cleanUp() {
    if (!_popupsToBeDestroyed.empty()) {
        // Cancelled before the loop, so that a popup queued by one of the destroy() calls can
        // start a fresh timer. With nothing queued the interval keeps ticking.
        _cleanupTimer.cancel();
    }
    for (const auto& popup : std::exchange(_popupsToBeDestroyed, {})) {
        popup->destroy();
    }
}

void PopupManager::letHolderTakeInput() {
    _holder->setMouseEnabled(true);
    _holder->setMouseChildren(true);
}

void PopupManager::drawLayer() {
    // The size set by setLayerWidthHeight() wins, then the stage's, then the holder's own. On an
    // 800 by 600 stage with 1024 by 768 set, the layer is 1024 by 768. The holder is measured
    // before fillLayer() clears its graphics.
    Point size{_holder->width(), _holder->height()};
    if (const auto stage = _holder->stage()) {
        size = {static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight())};
    }
    fillLayer(_colour, _alpha, _layerSize.value_or(size));
}

void PopupManager::fillLayer(std::uint32_t colour, double alpha, Point size) {
    auto& graphics = _holder->graphics();
    // Without this, each redraw would add another translucent fill and the layer would grow more
    // opaque.
    graphics.clear();
    graphics.beginFill(colour, alpha);
    graphics.drawRect(0, 0, size.x, size.y);
    graphics.endFill();
}

} // namespace zorbel::ui
