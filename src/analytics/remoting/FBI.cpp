/*
 * Hands out pooled commands that run over one shared connection. command starts one and notes it
 * in _running; its end event comes back to onCommandEnded, which takes it off the list and returns
 * it to the pool. sleep and wakeup pass through to the running commands. init must come first: the
 * pool it makes marks the gateway as open until destroy.
 */
#include "analytics/remoting/FBI.h"

#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"
#include "foundation/utils/Allocator.h"
#include "platform/codec/Digest.h"

#include <algorithm>

namespace zorbel::analytics {

using namespace platform;
using namespace foundation;

namespace {

constexpr std::size_t READY_COMMANDS = 5;
constexpr std::size_t MAX_COMMANDS = 40;

} // namespace

void FBI::init(std::string_view gatewayPath) {
    if (gatewayPath.empty()) {
        throw ArgumentError("No gateway path specified!");
    }
    _gatewayPath = gatewayPath;
    _logger = LogFactory::getLogger("FBI");
    // Made before resetGateway, which does nothing without a pool.
    _pool = create<Allocator<FbiCommand>>(READY_COMMANDS, MAX_COMMANDS);
    _running.clear();
    resetGateway();
}

Ref<FbiCommand> FBI::command(std::string_view moduleName, std::string_view commandName, Arguments arguments) {
    if (moduleName.empty() || commandName.empty()) {
        throw ArgumentNullError(moduleName.empty() ? "moduleName" : "commandName");
    }
    if (!_pool) {
        throw IllegalOperationError("The gateway is not open");
    }
    auto started = _pool->alloc();
    started->init();
    // Added after init, which clears listeners. The lowest priority lets the caller's listeners
    // read the response before onCommandEnded destroys the command.
    for (const auto type : {FbiCommandEvent::SUCCESSFUL, FbiCommandEvent::ERROR}) {
        started->addEventListener(type, this, &FBI::onCommandEnded, {.priority = std::numeric_limits<int>::min()});
    }
    started->setTimeoutDuration();
    // Done before execute, so that an early outcome is held too.
    if (_sleeping) {
        started->sleep();
    }
    try {
        started->execute(*_connection, fmt::format("{}.{}", moduleName, commandName), std::move(arguments));
    } catch (const Error&) {
        release(started);
        throw;
    }
    _running.push_back(started);
    return started;
}

void FBI::sleep() {
    _sleeping = true;
    for (const auto& running : _running) {
        running->sleep();
    }
}

void FBI::wakeup() {
    if (!std::exchange(_sleeping, false)) {
        return;
    }
    // Delivery runs the callers' listeners, which may let go of this gateway.
    const auto pinned = refTo(this);
    // A copy, as a delivered outcome removes its command from _running during the loop.
    for (const auto& running : std::vector(_running)) {
        // A listener may have put the gateway to sleep again; the remaining commands then keep
        // their outcomes.
        if (!_sleeping) {
            running->wakeup();
        }
    }
}

void FBI::destroy() {
    closeConnection();
    if (const auto pool = std::exchange(_pool, nullptr)) {
        pool->destroy();
    }
}

void FBI::setBackendResponseFormat(std::string_view status, std::string_view data, std::string_view version) {
    FbiCommand::setStatus(status);
    FbiCommand::setData(data);
    FbiCommand::setVersion(version);
}

void FBI::setBackendResponseStatuses(std::string_view ok, std::string_view error) {
    BackendResponse::setStatuses(ok, error, *this);
}

void FBI::resetGateway() {
    if (!_pool) {
        return;
    }
    closeConnection();
    _connection = create<NetConnection>();
    _connection->addEventListener(NetStatusEvent::NET_STATUS, this, &FBI::onNetStatus);
    _connection->addEventListener(ErrorEvent::IO_ERROR, this, &FBI::onConnectionError);
    try {
        _connection->connect(_gatewayPath);
    } catch (const Error& error) {
        // Logged and not thrown: _connection stays set, so command still has an object to call on.
        _logger->fatal(error.what());
    }
}

void FBI::closeConnection() {
    if (const auto connection = std::exchange(_connection, nullptr)) {
        connection->removeEventListeners(this);
        connection->close();
    }
}

void FBI::onNetStatus(NetStatusEvent& event) {
    if (event.info().get("level") == "error") {
        _logger->error("Error details:{}", listFields(event.info()));
    }
}

void FBI::onConnectionError(ErrorEvent& event) {
    _logger->error(event.text());
}

void FBI::onCommandEnded(FbiCommandEvent& event) {
    _logger->debug("Received: command completed!");
    // A command that init has cleared from the list is not released here. ended holds a Ref, so
    // the command outlives its removal.
    if (const auto ended = event.target<FbiCommand>(); std::erase(_running, ended) > 0) {
        release(ended);
    }
}

void FBI::release(const Ref<FbiCommand>& command) {
    command->destroy();
    // After destroy there is no pool, and a command that times out then is only destroyed.
    if (_pool) {
        _pool->free(command);
    }
}

std::string Helpers::encode64(ByteView bytes) {
    return encodeBase64(bytes);
}

} // namespace zorbel::analytics
