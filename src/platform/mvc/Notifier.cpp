/*
 * Hands each notification to the facade that is current at that moment; without one,
 * sendNotification drops the message, while facade() throws.
 */
#include "platform/mvc/Notifier.h"

#include "platform/core/Errors.h"
#include "platform/mvc/Facade.h"

namespace zorbel::platform {

void Notifier::sendNotification(std::string_view name, Value body, std::string_view type) {
    const auto pinned = refTo(this);
    if (const auto hub = Facade::current()) {
        hub->sendNotification(name, std::move(body), type);
    }
}

Facade& Notifier::facade() {
    const auto hub = Facade::current();
    return hub ? *hub : throw IllegalOperationError("There is no facade");
}

} // namespace zorbel::platform
