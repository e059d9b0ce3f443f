// A movie or a picture is loaded; then its root and its exported symbols are played, drawn and tapped.

#include "platform/movie/Movie.h"

#include "fuzz/Fuzz.h"
#include "platform/movie/Loader.h"

namespace zorbel::test {

using namespace platform;

namespace {

// Plays a clip from its middle and from its last frame, so that it also runs past its end: 9
// frames give 4 and 9. The object is taken off the stage so that the next one is shown alone.
void show(Harness& harness, const Ref<DisplayObject>& object) {
    harness.stage().addChild(object);
    harness.runFrames(3);
    if (const auto clip = refCast<MovieClip>(object)) {
        for (const int frame : {clip->totalFrames() / 2, clip->totalFrames()}) {
            clip->gotoAndPlay(frame);
            harness.runFrames(2);
        }
    }
    harness.tap(object->getBounds(harness.stage()).center());
    harness.tap(Point{40, 40});
    harness.stage().removeChild(object);
}

} // namespace

void fuzz(std::string_view input) {
    constexpr int MOST_SYMBOLS = 3;
    Harness harness({.width = 160, .height = 90, .drawsEveryFrame = true});
    LoadedContent content;
    if (!tolerate([&] { content = decodeContent(asBytes(input), *ApplicationDomain::currentDomain()); })) {
        return;
    }
    show(harness, content.root);
    // A picture has no symbols, and the parsing below is outside `tolerate`: an `Error` there,
    // after the same input has been decoded, is a finding.
    if (Pixels::isPngOrJpeg(asBytes(input))) {
        return;
    }
    int shown = 0;
    for (const auto& symbol : Movie::parse(input).symbols) {
        // `shown` rises for exported symbols alone, as `&&` skips the rest.
        if (symbol->exported && ++shown <= MOST_SYMBOLS) {
            show(harness, ApplicationDomain::currentDomain()->instantiate(symbol->name));
        }
    }
}

} // namespace zorbel::test
