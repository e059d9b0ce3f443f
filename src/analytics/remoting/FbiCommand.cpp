/*
 * Runs one remote call from execute to a single outcome. A reply, a fault and the time-out all end
 * in report, which stops the timer and the call and stores the response; deliver then sends the
 * event at once or, if the command sleeps, from wakeup. A stored _response marks the call as
 * ended, and later answers are ignored. The names of reply fields and the status words sit in one
 * Protocol that all commands share. Because objects are pooled, init must come before
 * setTimeoutDuration and execute.
 */
#include "analytics/remoting/FbiCommand.h"

#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace zorbel::analytics {

using namespace platform;

namespace {

/// The most of a reply's fields that the log shows.
constexpr std::size_t MOST_LISTED = 2000;

/// What all commands have in common, whichever gateway they belong to.
struct Protocol {
    std::string statusOk{BackendResponse::OK};
    std::string statusError{BackendResponse::ERROR};
    std::string statusField = "status";
    std::string dataField = "data";
    std::string versionField = "version";
    int lastCommandId = 0;
};

Protocol& protocol() {
    return instance<Protocol>();
}

BackendResponse failure(std::string_view code, std::optional<std::string> version = {}) {
    // Uses the built-in ERROR whatever word setStatuses chose, as deliver compares only with the
    // OK word.
    return {std::string(BackendResponse::ERROR), code, std::move(version)};
}

} // namespace

const std::string& BackendResponse::getStatusOK() {
    return protocol().statusOk;
}

const std::string& BackendResponse::getStatusError() {
    return protocol().statusError;
}

void BackendResponse::setStatuses(std::string_view ok, std::string_view error, const FBI& /*setter*/) {
    if (!ok.empty()) {
        protocol().statusOk = ok;
    }
    if (!error.empty()) {
        protocol().statusError = error;
    }
}

std::string BackendResponse::toString() const {
    return fmt::format("[BackendResponse [status: {}] [data: ceva]]", status);
}

// Keeps the time and empties the rest; the status becomes blank, not the default OK.
void BackendResponse::destroy() {
    *this = {.status = {}, .time = time};
}

const std::string& FbiCommand::getStatus() {
    return protocol().statusField;
}

const std::string& FbiCommand::getData() {
    return protocol().dataField;
}

const std::string& FbiCommand::getVersion() {
    return protocol().versionField;
}

void FbiCommand::setStatus(std::string_view name) {
    // onResult demands this field in a reply, so unlike the data name it may not be empty.
    if (name.empty()) {
        throw ArgumentError("Status cannot be null!");
    }
    protocol().statusField = name;
}

void FbiCommand::setData(std::string_view name) {
    protocol().dataField = name;
}

void FbiCommand::setVersion(std::string_view name) {
    protocol().versionField = name;
}

void FbiCommand::init() {
    // A new object starts as destroyed, so this returns at once and leaves its null _logger alone.
    // Listeners are cleared again because some may have been added since the last destroy.
    destroy();
    removeAllEventListeners();
    _destroyed = _sleeping = false;
    _id = ++protocol().lastCommandId;
    _logger = foundation::LogFactory::getLogger(fmt::format("FbiCommand id:{}", _id));
}

void FbiCommand::setTimeoutDuration(Milliseconds duration) {
    if (_destroyed) {
        throw Error("This instance was already destroyed");
    }
    _timeout = setTimeout(duration, weakCallback(this, &FbiCommand::onTimeout));
}

void FbiCommand::execute(NetConnection& gateway, std::string_view command, Arguments parameters) {
    if (command.empty()) {
        throw foundation::ArgumentNullError("command");
    }
    if (_destroyed) {
        throw Error("This instance was already destroyed");
    }
    _command = command;
    _parameters = std::move(parameters);
    // The size test must come first to make the index valid. Parameters of a text and then Bytes
    // go unlogged, while a lone Bytes is logged as [ByteArray].
    if (_parameters.size() < 2 || !_parameters[1].is<Bytes>()) {
        _logger->debug("Running command: {} Timestamp: {} ID: {}", describe(), now().count(), _id);
    }
    _call = gateway.call(
        _command, {weakCallback(this, &FbiCommand::onResult), weakCallback(this, &FbiCommand::onFault)}, _parameters);
}

void FbiCommand::wakeup() {
    _sleeping = false;
    // The flag is cleared before delivery, so a second wakeup sends no second event.
    if (std::exchange(_holdsOutcome, false)) {
        deliver();
    }
}

void FbiCommand::destroy() {
    if (std::exchange(_destroyed, true)) {
        return;
    }
    _logger->debug("Destroying command id[{}]", _id);
    std::exchange(_logger, nullptr)->destroy();
    // onTimeout does not test _destroyed and would log through the null _logger, so the timer has
    // to stop here.
    _timeout.cancel();
    _call.reset();
    removeAllEventListeners();
    _holdsOutcome = false;
    _response.reset();
    _parameters.clear();
}

bool FbiCommand::hasEventListener(std::string_view type) const {
    return !_destroyed && EventDispatcher::hasEventListener(type);
}

bool FbiCommand::dispatchEvent(Event&& event) {
    return !_destroyed && EventDispatcher::dispatchEvent(event);
}

void FbiCommand::onResult(const Value& reply) {
    if (_destroyed || _response) {
        return;
    }
    const auto& versionField = reply.get(getVersion());
    // Read before the checks, so that a malformed reply still reports its version.
    const auto version = versionField.isNull() ? std::nullopt : std::optional(versionField.toText());
    const auto* const fields = reply.getIf<Dictionary>();
    // With the default names, a reply of status alone is malformed; with an empty data name it
    // passes and is itself the data.
    if (!fields || !fields->contains(getStatus()) || !(getData().empty() || fields->contains(getData()))) {
        _logger->error("Malformed backend response:{}", listFields(reply));
        report(failure(BackendResponse::ERR_DATA_GENERIC_BACKEND_ERROR, version));
        return;
    }
    BackendResponse response{reply.get(getStatus()).toText(), reply, version};
    if (!getData().empty()) {
        response.data = reply.get(getData());
        // A missing time becomes NOT_A_NUMBER; without a data name it stays 0 and is not looked
        // up.
        response.time = fields->contains("time") ? reply.get("time").toNumber() : NOT_A_NUMBER;
    }
    _logger->debug("{}: Received response: {} Timestamp: {} ID: {}", _command, response.toString(), now().count(), _id);
    report(std::move(response));
}

void FbiCommand::onFault(const Value& information) {
    if (!_destroyed && !_response) {
        _logger->error("Error executing command: {}. Details:{}", describe(), listFields(information));
        report(failure(BackendResponse::ERR_DATA_GENERIC_BACKEND_ERROR));
    }
}

void FbiCommand::onTimeout() {
    if (!_response) {
        _logger->error("Command: {} timed out", describe());
        report(failure(BackendResponse::ERR_DATA_TIMEOUT));
    }
}

void FbiCommand::report(BackendResponse response) {
    _timeout.cancel();
    _call.reset();
    _response = std::move(response);
    _holdsOutcome = _sleeping;
    if (!_sleeping) {
        // Comes last: the end event lets the gateway destroy this command, which clears _response.
        deliver();
    }
}

void FbiCommand::deliver() {
    if (_response) {
        // A status other than the OK word, such as "denied", gives an ERROR event with the text
        // kept in the response. The event takes a copy, which survives the reset of _response.
        const bool succeeded = _response->status == BackendResponse::getStatusOK();
        dispatchEvent(FbiCommandEvent(succeeded ? FbiCommandEvent::SUCCESSFUL : FbiCommandEvent::ERROR, *_response));
    }
}

std::string FbiCommand::describe() const {
    std::vector<std::string> shown;
    for (const auto& parameter : _parameters) {
        shown.push_back(parameter.is<Bytes>() ? "[ByteArray]" : parameter.toText());
    }
    return fmt::format("{}({})", _command, join(shown, ","));
}

std::string listFields(const Value& value) {
    std::string lines;
    // A value that is no Dictionary gives an empty text. Fields are shortened one by one first, so
    // that a single long value does not crowd out the others.
    if (const auto* const fields = value.getIf<Dictionary>()) {
        for (const auto& [name, field] : *fields) {
            lines += fmt::format("\n{}: {}", name, shortened(field.toText()));
        }
    }
    // A reply of many fields would fill the trace all the same.
    return shortened(lines, MOST_LISTED);
}

} // namespace zorbel::analytics
