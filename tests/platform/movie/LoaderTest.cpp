/*
 * Loads movies, PNG and JPEG pictures from bytes or by URL and checks what becomes of them:
 * content and exported symbols, or an error text with the reason. A test starts a load and then
 * runs a few frames, in which the events arrive. One loader serves a whole test, so each load also
 * shows that the one before has left nothing in its way.
 */
#include "platform/movie/Loader.h"

#include "platform/codec/Digest.h"
#include "platform/codec/Jpeg.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "support/Harness.h"
#include "support/Movies.h"

#include <fmt/core.h>

namespace zorbel::platform {
namespace {

using test::movieText;
using testing::HasSubstr;

class MovieLoader : public testing::Test {
protected:
    /// "complete", or the reason for the failure.
    std::string outcome() {
        // Stays empty when neither event arrives within the three frames, as expected of a closed
        // or dropped loader. The listeners write to this local, so they must not outlive the call.
        std::string result;
        const auto done = _loader->subscribe(Event::COMPLETE, [&](Event& event) { result = event.type(); });
        const auto failed =
            _loader->subscribe<ErrorEvent>(ErrorEvent::IO_ERROR, [&](auto& event) { result = event.text(); });
        _harness.runFrames(3);
        return result;
    }

    std::string load(std::string_view file) {
        // The listeners are added only after this returns, so the load must not report anything
        // before the next frame.
        _loader->loadBytes(toBytes(file));
        return outcome();
    }

    test::Harness _harness;
    Ref<Loader> _loader = create<Loader>();
};

/// Symbols that each hold so many of the next, written from the outermost or from the innermost.
std::string nested(int depth, int width, bool outermostFirst = true) {
    // The innermost symbol is empty, and each one around it places the next `width` times. A depth
    // of 12 and a width of 10 take 13 short symbols and would unfold to 10^12 innermost objects.
    std::string symbols = fmt::format(R"(<symbol name="s{}"/>)", depth);
    for (int level = depth - 1; level >= 0; --level) {
        std::string symbol = fmt::format(R"(<symbol name="s{}">)", level);
        for (int child = 0; child < width; ++child) {
            symbol += fmt::format(R"(<place symbol="s{}"/>)", level + 1);
        }
        symbols.insert(outermostFirst ? 0 : symbols.size(), symbol + "</symbol>");
    }
    return movieText(symbols);
}

TEST_F(MovieLoader, LoadsByUrlIntoADomainAndAgainFromTheBytes) {
    test::writeFile(_harness.appFolder() / "a.movie",
                    movieText(R"(<symbol name="root" frames="3"/><symbol name="duck" frames="7" export="true"/>)"));
    const auto app = ApplicationDomain::currentDomain();
    _loader->load(URLRequest("a.movie"), limits::MOVIE_FILE, app);
    ASSERT_EQ(outcome(), "complete");
    EXPECT_EQ(app->instantiate<MovieClip>("duck")->totalFrames(), 7);
    EXPECT_THROW(std::ignore = app->instantiate("root"), Error);

    // Keeps the first content alive, so that the second cannot happen to get its address. The
    // bytes on the next line are the loader's own, which the new load must not lose while it
    // replaces them.
    const auto first = _loader->content();
    _loader->loadBytes(_loader->bytes());
    ASSERT_EQ(outcome(), "complete");
    EXPECT_NE(_loader->content(), first);

    // 7 is found although this movie brings its own `duck` without those frames: the definition
    // already in the app's domain wins. `egg` is new and stays in the loader's domain.
    ASSERT_EQ(load(movieText(R"(<symbol name="duck" export="true"/><symbol name="egg" export="true"/>)")), "complete");
    EXPECT_EQ(_loader->applicationDomain()->instantiate<MovieClip>("duck")->totalFrames(), 7);
    EXPECT_TRUE(_loader->applicationDomain()->hasDefinition("egg"));
    EXPECT_FALSE(app->hasDefinition("egg"));

    _loader->load(URLRequest("missing.movie"), limits::MOVIE_FILE);
    EXPECT_THAT(outcome(), HasSubstr("missing.movie"));
}

TEST_F(MovieLoader, CanBeClosedOrDroppedAtAnyTime) {
    const auto movie = toBytes(movieText(R"(<symbol name="root"/>)"));
    _loader->loadBytes(movie);
    _loader->close();
    EXPECT_EQ(outcome(), "");

    // INIT comes before COMPLETE, so dropping the loader here means that no completion is heard.
    const auto drop = _loader->subscribe(Event::INIT, [&](Event&) { _loader = nullptr; });
    _loader->loadBytes(movie);
    EXPECT_EQ(outcome(), "");
    EXPECT_FALSE(_loader);
}

TEST_F(MovieLoader, RefusesFaultyAndHostileMoviesWithTheReason) {
    const auto symbol = [](std::string_view content) {
        return movieText(fmt::format("<symbol name='a' frames='5'>\n{}</symbol>", content));
    };
    const auto drawing = [](std::string_view svg) {
        return fmt::format("<movie><drawing id='d'><![CDATA[{}]]></drawing></movie>", svg);
    };
    // A chain of 2000 is refused for its depth in either order of writing, and the one of 12 by 10
    // for the number of objects. `1e999` is too large for a double, frame 6 lies past the five of
    // the helper's symbol, and the second key on frame 3 does not come later than the first.
    const std::pair<std::string, const char*> cases[] = {
        {"", "Cannot load"},
        {"<movie><symbol", "line 1"},
        {"<svg/>", "starts with <movie>"},
        {"<movie root='x'/>", "\"x\" does not exist"},
        {"<movie><include src='/etc/passwd'/></movie>", "does not belong"},
        {"<movie><font family='f'>AAAA</font></movie>", "the font \"f\" is faulty"},
        {"<movie><symbol name='a'/><symbol name='a'/></movie>", "already"},
        {symbol("<place symbol='a'/>"), "line 2: the symbol \"a\" contains itself"},
        {movieText("<symbol name='a'><place symbol='b'/></symbol><symbol name='b'><place symbol='a'/></symbol>"),
         "contains itself"},
        {nested(2000, 1), "nested"},
        {nested(2000, 1, false), "nested"},
        {nested(12, 10), "objects"},
        {symbol("<place drawing='none'/>"), "\"none\" does not exist"},
        {symbol("<place drawing='box' x='1e999'/>"), "must be a number"},
        {symbol("<place drawing='box' pose='1'/>"), "placed symbol"},
        {symbol("<place drawing='box'><key frame='3'/><key frame='3'/></place>"), "order"},
        {symbol("<label name='l' frame='6'/>"), "from 1 to 5"},
        {drawing("<svg viewBox='0 0 1 1'><g></svg>"), "the drawing \"d\" is faulty"},
        {drawing("<svg viewBox='0 0 0 1'/>"), "viewBox"},
        {drawing("<svg viewBox='0 0 1 1'><image href='file:///etc/passwd'/></svg>"), "outside the drawing"},
    };
    for (const auto& [movie, reason] : cases) {
        EXPECT_THAT(load(movie), HasSubstr(reason)) << movie.substr(0, 200);
        EXPECT_FALSE(_loader->content());
    }
}

TEST_F(MovieLoader, LoadsPicturesAndRefusesDamagedOnes) {
    const std::string png(asText(Pixels(40, 30, 0x80FF0000).toPng()));
    ASSERT_EQ(load(png), "complete");
    EXPECT_EQ(_loader->content()->height(), 30);
    EXPECT_EQ(refCast<Bitmap>(_loader->content())->bitmapData()->getPixel32(39, 29), 0x80FF0000);

    const std::string jpeg(asText(encodeJpeg(Pixels(40, 30, 0xFF0000FF).data(), 40, 30, 100)));
    ASSERT_EQ(load(jpeg), "complete");
    EXPECT_EQ(_loader->content()->width(), 40);

    std::string huge = jpeg;
    // The marker FF C0 takes two bytes, the length two and the precision one; then come height and
    // width in two bytes each, hence 5 and 4. Both become 0x7070 = 28784, more than 800 million
    // pixels, in a file that has not grown.
    huge.replace(huge.find("\xFF\xC0") + 5, 4, "\x70\x70\x70\x70");
    EXPECT_THAT(load(huge), HasSubstr("too large"));
    EXPECT_THAT(load(png.substr(0, png.size() - 20)), HasSubstr("Premature end of PNG file"));
    EXPECT_THAT(load(jpeg.substr(0, jpeg.size() - 20)), HasSubstr("Premature end of JPEG file"));
    EXPECT_THAT(load(std::string(png).replace(20, 8, "garbage!")), HasSubstr("damaged"));
}

TEST_F(MovieLoader, TextUsesTheFontThatItsMovieBrings) {
    // The movie gives the family name, and the bold style comes from the font itself. In a font of
    // fixed width four narrow and four wide letters measure the same, which shows that this font
    // is really used.
    const auto file = test::readFile("/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf");
    ASSERT_EQ(load(movieText(fmt::format(R"(<font family="Pond">{}</font><symbol name="root">
        <text name="thin" font="Pond">iiii</text><text name="wide" font="Pond">mmmm</text></symbol>)",
                                         encodeBase64(asBytes(file))))),
              "complete");
    EXPECT_EQ(Font::enumerateFonts().back(), (Font{"Pond", FontStyle::Bold}));
    const auto root = refCast<MovieClip>(_loader->content());
    EXPECT_EQ(root->member<TextField>("thin")->textWidth(), root->member<TextField>("wide")->textWidth());
}

} // namespace
} // namespace zorbel::platform
