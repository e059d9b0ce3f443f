/*
 * Turns movie markup into clips for tests. Given symbols are wrapped into a whole movie with two
 * ready drawings, then decoded into the current application domain; the game's own movies are read
 * from the built data folder and take the same last step.
 */
#include "support/Movies.h"

#include "platform/core/Xml.h"
#include "platform/movie/Loader.h"
#include "support/Folders.h"

#include <fmt/core.h>

namespace zorbel::test {

using namespace platform;

namespace {

Ref<MovieClip> rootOf(std::string_view movie) {
    return refCast<MovieClip>(decodeContent(asBytes(movie), *ApplicationDomain::currentDomain()).root);
}

} // namespace

std::string movieText(std::string_view content) {
    constexpr std::string_view DRAWINGS = R"(
        <drawing id="box"><![CDATA[<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
            <rect width="100" height="100" fill="#f00"/></svg>]]></drawing>
        <drawing id="disc"><![CDATA[<svg xmlns="http://www.w3.org/2000/svg" viewBox="-50 -50 100 100">
            <circle r="50" fill="#00f"/></svg>]]></drawing>)";
    // The content may hold several elements side by side, so it is parsed inside a temporary root,
    // just to learn the name of its first symbol.
    const Xml first = Xml::parse(fmt::format("<movie>{}</movie>", content)).child("symbol");
    return fmt::format(R"(<movie root="{}">{}{}</movie>)", first.attribute("name"), content, DRAWINGS);
}

Ref<MovieClip> movieFrom(std::string_view content) {
    return rootOf(movieText(content));
}

Ref<MovieClip> builtMovie(std::string_view path) {
    return rootOf(readFile(builtDataFolder() / path));
}

} // namespace zorbel::test
