/*
 * Both accessors fetch their object from the platform at each call, so nothing is cached here.
 */
#include "engine/Document.h"

#include "platform/core/Runtime.h"
#include "platform/movie/ApplicationDomain.h"

namespace zorbel::engine {

Ref<platform::ApplicationDomain> Document::appDom() {
    return platform::ApplicationDomain::currentDomain();
}

Document::Facts& Document::facts() {
    return platform::instance<Facts>();
}

} // namespace zorbel::engine
