/*
 * Keeps what is laid out on a screen aligned with the screen's edges, and does the small jobs on
 * its actions and art. The margins are read from the level manager's view layer, and Anchors
 * remembers the last ones seen so that a later follow can shift its objects by the difference.
 * Badges and duck rows are positioned first and then attached there, each with a lean that says
 * which edge it goes with.
 */
#include "game/core/Scene.h"

#include "engine/Document.h"
#include "engine/GameEngineFacade.h"
#include "engine/host/GameEvent.h"
#include "engine/view/BaseLevelManagerMediator.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "foundation/utils/IdleManager.h"
#include "game/core/GameHelper.h"
#include "game/core/LogicConsts.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace zorbel::game {

using namespace platform;
using namespace foundation;
using engine::GameEngineFacade;

namespace {

/// How far the screen reaches past the design, at the sides and at the top and bottom, in the design's units.
Point screenMargins() {
    // Dividing by the scale turns the layer's offset into the design's units: an offset of 50 at a
    // scale of 0.5 is a margin of 100.
    const auto layer = GameEngineFacade::getInstance().levelManager()->getViewComponent();
    return {layer->x() / layer->scaleX(), layer->y() / layer->scaleY()};
}

/// A host fits the game to the screen itself, and so knows the margin.
double visibleOffset() {
    const auto game = GameEngineFacade::getInstance().main();
    if (game && !GameHelper::getInstance().getIsStandalone()) {
        const Value answer = engine::askHost(*game, engine::GlobalEventConsts::ACTION_GET_RESIZE_PARAMETERS);
        // An answer without a finite double under "x" falls through to the layer's own margin, so
        // that no NaN or infinity gets into the sums of a row.
        if (const auto* offset = answer.get("x").getIf<double>(); offset && std::isfinite(*offset)) {
            return *offset;
        }
    }
    return screenMargin();
}

} // namespace

Anchors::Anchors() : _margins(screenMargins()) {}

void Anchors::attach(const Ref<DisplayObject>& object, Point lean) {
    // The key is a weak reference, so an entry does not keep its object alive. Attaching the same
    // object again replaces its lean.
    _leans[object] = lean;
}

void Anchors::follow() {
    // The new margins are stored as the old ones are taken out, so a second call without a resize
    // finds no growth and moves nothing.
    const Point before = std::exchange(_margins, screenMargins());
    const Point growth = _margins - before;
    for (const auto& [anchored, lean] : _leans) {
        if (const auto object = anchored.lock()) {
            // A growth of {20, 5} moves an object with a lean of {1, -1} by 20 to the right and 5
            // up.
            object->setPosition(object->position() + Point{lean.x * growth.x, lean.y * growth.y});
        }
    }
}

Ref<actions::IAction> Scene::action(std::string_view id) const {
    if (auto found = actionPlayer->getAction(id)) {
        return found;
    }
    throw Error("The level's action file has no action [" + std::string(id) + "]");
}

void Scene::restart(const actions::ActionKey& action) const {
    actionPlayer->startAction(action, {.callLater = false, .stopIfRunning = true});
}

void Scene::discard(const Ref<actions::IAction>& action) const {
    if (action) {
        actionPlayer->unregisterAction(action);
        action->destroy();
    }
}

Ref<IdleManager> Scene::createIdleWatcher() const {
    return create<IdleManagerMouseMove>(std::chrono::seconds(LogicConsts::IDLE_SECONDS), graphics,
                                        /*startAsleep=*/true);
}

Ref<MovieClip> Scene::addBadge(double scale) const {
    auto badge = createLibraryClip("ph_hint");
    badge->setScale(scale);
    graphics->addChild(badge);
    // The badge is a child of the movie, so the stage's corner has to be converted into the
    // movie's coordinates.
    const Point corner = graphics->globalToLocal({1.0 * Stage::getInstance().stageWidth(), 0});
    badge->setPosition({corner.x - badge->width(), corner.y});
    anchors->attach(badge, {1, -1});
    return badge;
}

Ref<MovieClip> createLibraryClip(std::string_view className) {
    return MovieClipHelpers::createFromAppDom(engine::Document::appDom(), className);
}

void showNumber(const Ref<DisplayObject>& badge, int number, bool bold) {
    const auto field = MovieClipHelpers::extract<TextField>(badge, "nmb.hint");
    TextFormat format = field->getTextFormat();
    // The flag can add bold but not take it away: a field that is bold by design stays so.
    format.bold = format.bold || bold;
    field->setText(std::to_string(number));
    field->setTextFormat(format);
    field->setSelectable(false);
    field->setMouseEnabled(false);
}

void showDuckNumber(const MovieClip& duck, int number) {
    const auto medal = duck.member<DisplayObjectContainer>("ducknumber");
    const auto field = medal ? medal->member<TextField>("ducknr") : nullptr;
    if (const auto text = std::to_string(number); field && field->text() != text) {
        field->setText(text);
    }
}

void dismiss(Ref<MovieClip>& clip) {
    // The caller's reference is null before the clip is removed, so whatever runs during the
    // removal already finds it gone.
    if (const auto last = std::exchange(clip, nullptr)) {
        MovieClipHelpers::removeFromParent(last);
    }
}

double screenMargin() {
    return screenMargins().x;
}

DuckRow::DuckRow(const Scene& scene, int ducks) : _anchors(scene.anchors), _ducks(ducks) {
    constexpr double LEFT_INSET = 35;
    constexpr double BOTH_INSETS = 50;
    constexpr int SHORT_ROW = 5;

    const double offset = visibleOffset();
    const double available = LogicConsts::WIDTH + 2 * offset - BOTH_INSETS;
    // The row begins 35 inside the visible left edge: with an offset of 20 that is x = 15.
    _x = LEFT_INSET - offset;
    // What the ducks leave free is shared among the spaces between them: ten ducks on 1000 units
    // get (1000 - 910) / 9 = 10 each.
    _gap = (available - (ducks > SHORT_ROW ? ORIGINAL_DUCKS_WIDTH : SECONDARY_DUCKS_WIDTH)) / (ducks - 1);
}

void DuckRow::seat(const Ref<DisplayObject>& holder, int size, double y) {
    holder->setPosition({_x, y});
    // The lean runs evenly from -1 to 1, so the row stretches with the screen: five ducks get -1,
    // -0.5, 0, 0.5 and 1. It has to be worked out before skip advances the place.
    _anchors->attach(holder, {2.0 * _place / (_ducks - 1) - 1, 0});
    skip(size);
}

void DuckRow::skip(int size) {
    _x += ORIGINAL_WIDTH * scaleOf(size) + _gap;
    ++_place;
}

} // namespace zorbel::game
