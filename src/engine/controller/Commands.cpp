/*
 * Carries out the facade's notifications by unpacking the body and passing it to a proxy. The
 * construct command has to run first, because it registers the `GameEngineProxy` that the other
 * commands look up. A proxy that is looked up too early ends the command with an
 * `IllegalOperationError`.
 */
#include "engine/controller/Commands.h"

#include "engine/GameEngineFacade.h"
#include "engine/model/GameEngineProxy.h"
#include "engine/model/LevelManagerProxy.h"
#include "engine/transition/TransitionProxy.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

namespace {

template <class Body>
Body bodyOf(const Notification& notification) {
    // A missing body, or one of another type, gives a default-constructed `Body`: for `Managers`,
    // that is one with every service left out.
    const auto* body = notification.body.unbox<Body>();
    return body ? *body : Body();
}

template <class P>
Ref<P> registered() {
    auto proxy = GameEngineFacade::getInstance().retrieveProxy<P>(P::NAME);
    return proxy ? proxy : throw IllegalOperationError("The engine has no [" + std::string(P::NAME) + "] yet");
}

} // namespace

void GameEngineConstructCommand::execute(const Notification& notification) {
    const auto proxy = create<GameEngineProxy>();
    facade().registerProxy(proxy);

    const auto request = bodyOf<ConstructRequest>(notification);
    if (!request.main) {
        throw Error("Must provide a main game instance!");
    }
    // An explicit root wins. Otherwise the main object serves as its own root, which works only if
    // it is a container.
    const auto root = request.root ? request.root : refCast<DisplayObjectContainer>(request.main);
    if (!root) {
        throw Error("Must provide a valid container for the game!");
    }
    proxy->construct(request.main, root, /*sleeping=*/false, /*debugMode=*/true);
}

void SetManagersCommand::execute(const Notification& notification) {
    registered<GameEngineProxy>()->setManagers(bodyOf<Managers>(notification));
}

void GameEngineInitCommand::execute(const Notification& notification) {
    registered<GameEngineProxy>()->prepManagers();
    registered<LevelManagerProxy>()->init(bodyOf<ConfigPaths>(notification));
}

void GameEngineCreateAppVersionValidator::execute(const Notification&) {
    registered<GameEngineProxy>()->createAppVersionValidator();
}

void GameEngineSpawnConsoleCommand::execute(const Notification&) {
    registered<GameEngineProxy>()->spawnConsole();
}

void SWCommand::execute(const Notification& notification) {
    // Looked up before the levels are touched, so that a missing transition proxy throws while
    // nothing has changed yet.
    const auto transitions = registered<TransitionProxy>();
    registered<LevelManagerProxy>()->handleCurrentLevel(notification.type);
    // A type other than these two still reaches the current level, but leaves the transition
    // alone.
    if (notification.type == GameEngineConsts::SLEEP) {
        transitions->sleep();
    } else if (notification.type == GameEngineConsts::WAKEUP) {
        transitions->wakeup();
    }
}

} // namespace zorbel::engine
