/*
 * Drives the asset manager through whole loads of small files, and compares the events heard, the
 * reasons for failures and the content found afterwards. A test typically builds a package from a
 * fragment of XML, watches its assets or the package under a name, queues it and lets frames run.
 * The order in the expected lists is part of what is tested, so several tests first fix the number
 * of connections. Events and failures gather in `heard` and `failures`, which are emptied between
 * comparisons, since anything left there would turn up in the next one.
 */
#include "AssetsFixture.h"
#include "assets/loaders/DelayAssetTimer.h"
#include "assets/loaders/types/SwfAsset.h"
#include "assets/loaders/types/ZipAsset.h"
#include "platform/audio/Sound.h"
#include "platform/codec/Jpeg.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "support/HttpServer.h"
#include "support/Samples.h"
#include "support/Singleton.h"

namespace zorbel::test {
namespace {

using namespace assets;
using namespace platform;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The root "main" holds "wing" as a named child, which member lookups reach, and "wing" is also
// exported, which lookups by definition need. Both uses rely on the same name.
constexpr auto MOVIE = R"(<movie root="main">
    <symbol name="wing" frames="9" export="true"/>
    <symbol name="main" frames="9"><place name="wing" symbol="wing"/></symbol>
</movie>)";

// The fixture is made anew for each test, so "a.txt" and "b.txt" hold these texts at the start
// even when another test has overwritten them.
class Loading : public AssetsFixture {
protected:
    Loading() {
        writeGeneric("a.txt", "alpha");
        writeGeneric("b.txt", "beta");
    }

    // Watches the assets under their own ids before anything is queued, so that a load is heard as
    // "a complete" or "a ioError". With a plain addPackage only the queue's events are heard. Ids
    // that are repeated in another watched package could not be told apart.
    Ref<AssetPackage> addWatched(const std::string& name, const std::string& content) {
        auto package = addPackage(name, content);
        for (const auto& each : package->getAllAssets()) {
            watch(*each, each->id());
        }
        return package;
    }
};

TEST_F(Loading, APackagesTypeDecidesWhereItsFilesLie) {
    const auto content = asset("x", "x.txt") + "<package name='inner'/>";
    // No locale is set yet, so a package that depends on one is not made, and its nested package
    // is not registered either.
    EXPECT_FALSE(addPackage("early", content, "type_locale"));
    EXPECT_FALSE(manager->getPackage("early.inner"));

    manager->setLocale("ro");
    // An asset's address is composed when its package is queued, not when it is parsed. The second
    // queueing must leave it alone: "x.txt" becomes "assets/locale/ro/x.txt" once, without a
    // second prefix. The address is read before the package is removed, and the removal frees the
    // id "p" for the next call.
    const auto urlOf = [&](const std::string& type, const std::string& element) {
        const auto package = addPackage("p", element, type);
        manager->addPackageToQueue(package);
        manager->stop();
        manager->addPackageToQueue(package); // composed only once
        auto url = package->getAsset("x")->url();
        manager->removePackage(package);
        return url;
    };
    EXPECT_EQ(urlOf("type_locale", content), "assets/locale/ro/x.txt");
    EXPECT_EQ(urlOf("type_specific_locale", content), "assets/locale/x.txt");
    // The package type is matched by case, so this one counts as generic. An asset's type is not,
    // as "SWF" and "swf" below show.
    EXPECT_EQ(urlOf("TYPE_LOCALE", content), "assets/generic/x.txt");
    EXPECT_EQ(urlOf("", asset("x", "app:/x.txt")), "app:/x.txt");
    // An address that already has a query is kept as it is, while the movie without one gets "?v="
    // and a number.
    EXPECT_EQ(urlOf("", asset("x", "x.movie?v=1", "SWF")), "assets/generic/x.movie?v=1");
    EXPECT_THAT(urlOf("", asset("x", "x.movie", "swf")), testing::MatchesRegex(R"(.*/x\.movie\?v=[0-9]+)"));
}

TEST_F(Loading, FaultyAssetFilesAreRefused) {
    // Pairs of a package's content and a part of the message it must raise. In the last one the
    // nested ids are joined to the parent's, so the clash is reported for "p.q".
    const std::pair<std::string, std::string> cases[] = {
        {asset("x", "x.png", "image"), "Unknown asset type"},
        {"<text/>", "Only [package] and [asset] nodes are allowed"},
        {"stray", "Only [package] and [asset] nodes are allowed"},
        {asset("", "x"), "id must contain a value"},
        {asset("x", ""), "url must contain a value"},
        {"<package name='q'/><package name='q'/>", "Package with ID: [p.q] already registred."}};
    for (const auto& faulty : cases) {
        EXPECT_THAT([&] { addPackage("p", faulty.first); }, throwsText(faulty.second));
        // Clears what the refused package may have left under "p", so that the next case meets its
        // own error and not a duplicate id.
        manager->removePackage(manager->getPackage("p"));
    }
    // The type comes from the extension of the file name, whatever its case. The dots in the
    // folder "a.b" and in the query "v=1.5" must not be taken for the start of an extension.
    EXPECT_EQ(AssetManager::createAssetFromFilename("x", "a.b/X.Movie?v=1.5")->type(), Asset::TYPE_SWF);
    EXPECT_THAT([] { (void)AssetManager::createAssetFromFilename("x", "x.exe"); }, throwsText("is not supported!"));
}

TEST_F(Loading, TheTreeFindsOwnAssetsFirstAndReportsFromTheInsideOut) {
    // The nested package comes first in the text, yet the lookup of "x" must give the outer
    // package's own asset, "a.txt".
    const auto outer = addPackage("p", "<package name='q'>" + asset("x", "b.txt") + "</package>" + asset("x", "a.txt"));
    const auto inner = outer->getPackage("p.q");
    const auto own = outer->getAsset("x");
    EXPECT_EQ(own->getParent(), outer);

    // Adding the asset to another package moves it. The inner package then holds two assets called
    // "x", "b.txt" before "a.txt", and the outer one has none of its own.
    inner->addChild(own);
    EXPECT_THAT(outer->getAllAssets(false), IsEmpty());
    watch(*outer, "outer");
    watch(*inner, "inner");
    watch(*own, "last");
    // With one connection "b.txt" loads first and the moved asset last, so that its arrival
    // completes both packages. The inner one reports before the outer one, and the asset's own
    // watcher is heard after them.
    manager->setMaxParalelConnections(1);
    EXPECT_THAT(load(outer), ElementsAre("inner complete", "outer complete", "last complete", "queue complete"));
    // Without an asset of its own, the outer package looks in the inner one and finds the first
    // "x" there.
    EXPECT_EQ(manager->getText("x", "p"), "beta");
}

TEST_F(Loading, APackageLoadsByItselfAndReportsOnce) {
    // The paths are given in full because the package is loaded without the queue, which is what
    // puts the folder in front of a short path.
    const auto package = addPackage("p", asset("a", "assets/generic/a.txt") + asset("b", "assets/generic/b.txt"));
    watch(*package, "p");
    package->load();
    package->load();
    harness.runFrames(3);
    EXPECT_TRUE(harness.traced("Already loading package[p]"));
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("p complete"));
    package->load();
    // No frame runs between the call and this check: a package that is already loaded reports
    // again at once.
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("p complete"));

    package->addChild(AssetManager::createAssetFromFilename("c", "missing.txt"));
    package->load();
    harness.runFrames(10);
    EXPECT_THAT(heard, ElementsAre("p error"));
}

TEST_F(Loading, AFileInStorageArrivesOnTheSecondAttemptAndIsSharedByItsComposedUrl) {
    // The file lies only in the storage folder, under the same relative path that an installed
    // file would have. The first attempt does not find it, and the next one does.
    writeFile(harness.storageFolder() / "assets/generic/s.txt", "stored");
    const auto first = addWatched("p", asset("one", "s.txt") + asset("two", "s.txt"));
    EXPECT_THAT(load(first), ElementsAre("one complete", "two complete", "queue complete"));

    // Another package asks for the same composed address, so it is served from the content already
    // loaded. That is why the single failed attempt counted below stands for all four assets.
    start(addWatched("q", asset("three", "s.txt") + asset("four", "s.txt")));
    EXPECT_THAT(heard, ElementsAre("three complete", "four complete", "queue complete"));
    EXPECT_EQ(manager->getText("four", "q"), "stored");
    EXPECT_EQ(countTraced("Loading failed"), 1);
    EXPECT_TRUE(harness.traced("Loading failed for asset with url :assets/generic/s.txt. 5 tries remaining!"));
}

TEST_F(Loading, AMissingFileFailsOnceWithItsWaitersAndTheQueueGoesOn) {
    manager->setMaxParalelConnections(2);
    const auto package = addWatched("p", asset("x", "gone.txt") + asset("y", "gone.txt"));
    EXPECT_THAT(load(package), ElementsAre("x ioError", "y ioError", "queue error", "queue complete"));
    // The first failure leaves 5 tries and the fifth leaves 1, which makes five lines. The sixth
    // failure leaves none and is reported as the error instead.
    EXPECT_EQ(countTraced("Loading failed"), 5);
    EXPECT_TRUE(harness.traced("url :assets/generic/gone.txt. 1 try remaining!"));
    EXPECT_THAT(failures, Each(HasSubstr("gone.txt")));

    // An asset that has failed is not tried again merely because its package is queued again, so
    // the queue has nothing to do.
    start(package);
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("queue complete"));

    const auto failed = package->getAsset("x");
    // Stopping the failed asset makes it loadable again. "y" is not stopped, so only "x" is heard
    // in the next load.
    failed->stop();
    EXPECT_THAT(load(package), ElementsAre("x ioError", "queue error", "queue complete"));
    EXPECT_EQ(failed->availableRetries(), 0);
}

TEST_F(Loading, FaultyContentFailsOnceWithTheReason) {
    const std::array<std::string, 4> cases[] = {{"bad.xml", "xml", "<a><b></a>", "bad.xml"},
                                                {"bad.movie", "swf", "<movie root='nobody'/>", "nobody"},
                                                {"odd.zip", "zip", zipOf({{"x.exe", "x"}}), "Unmanaged extension: exe"},
                                                {"bad.zip", "zip", "no archive", "bad.zip"}};
    for (const auto& [path, type, content, reason] : cases) {
        writeGeneric(path, content);
        // The sound "a.txt" beside the faulty file shows that the queue goes on after the failure.
        // The path serves as the package's id too, which keeps the ids of the cases apart.
        EXPECT_THAT(load(addPackage(path, asset("x", path, type) + asset("a", "a.txt"))),
                    ElementsAre("queue error", "queue complete"));
        EXPECT_THAT(std::exchange(failures, {}), ElementsAre(HasSubstr(reason)));
        EXPECT_EQ(manager->getText("a", path), "alpha");
    }
}

TEST_F(Loading, AFileOverTheLimitOfItsKindFailsFromItsSizeAsADamagedOneDoes) {
    // Each would load whole, as it is, if there were no limit: spaces end the texts and follow the other kinds.
    const auto over = [](std::string content, std::size_t limit) {
        // Gives a content of exactly limit + 1 bytes: "<a/>" gets limit - 3 spaces. The content
        // must not be longer than that already, as the unsigned count would wrap round.
        return content.append(limit + 1 - content.size(), ' ');
    };
    // The archive is small itself, and it is the text inside that passes its limit. The empty
    // content of the last case stands for a file that is stretched below.
    const std::array<std::string, 3> cases[] = {
        {"x.xml", "xml", over("<a/>", limits::TEXT_FILE)},
        {"x.txt", "text", over("a", limits::TEXT_FILE)},
        {"x.mp3", "sound", over(silentMp3(99ms), limits::SOUND_FILE)},
        {"x.movie", "swf", over(MOVIE, limits::MOVIE_FILE)},
        {"x.zip", "zip", zipOf({{"texts.xml", over("<a/>", limits::TEXT_FILE)}})},
        {"holes.mp3", "sound", ""}};
    for (const auto& [path, type, content] : cases) {
        const auto file = harness.storageFolder() / "assets/generic" / path;
        writeFile(file, content);
        if (content.empty()) {
            // Stretches the empty file to 10 GiB without writing any bytes, so that on a file
            // system with sparse files it takes next to no room.
            std::filesystem::resize_file(file, std::uintmax_t{10} << 30U);
        }
        const auto package = addPackage(path, asset("x", path, type) + asset("a", "a.txt"));
        EXPECT_THAT(load(package), ElementsAre("queue error", "queue complete")) << path;
        EXPECT_THAT(std::exchange(failures, {}), ElementsAre(HasSubstr("too large"))) << path;
        // The archive is read whole before its entry is found to be too large. The other files are
        // refused by their size, before a byte of them is read.
        EXPECT_EQ(package->getAsset("x")->bytesLoaded(), type == "zip" ? content.size() : 0) << path;
        EXPECT_EQ(manager->getText("a", path), "alpha");
    }
}

TEST_F(Loading, AFileThatWouldTakeMoreMemoryThanItsKindHoldsFailsAsADamagedOneDoes) {
    // Each is kept whole once loaded: a text of empty elements as a tree of some 70 bytes a byte, a sound as it is, a
    // picture as its pixels, whatever the size of its file.
    const auto padded = [](std::string content, std::size_t size) {
        // The content must not be longer than the size asked for, or the unsigned count of spaces
        // wraps round.
        return content.append(size - content.size(), ' ');
    };
    std::string elements = "<r>";
    // The length starts at 3 and grows by 4, so the loop ends at 1 MiB - 5. The closing tag brings
    // it to 1 MiB - 1, and the padding adds a single space.
    while (elements.size() < limits::MiB - 8) {
        elements += "<a/>";
    }
    Pixels noise(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Scatters the colours of neighbouring pixels and keeps them opaque, so that the
            // picture compresses badly and its coded rows are long enough to be cut in the middle.
            noise.fill({x, y, x + 1, y + 1}, 0xFF000000U | static_cast<std::uint32_t>(x * 2654435761U ^ y * 40503U));
        }
    }
    const std::string jpeg(asText(encodeJpeg(noise.data(), 64, 64, 100)));
    // FF DA is the JPEG marker that starts the scan, after which the coded rows follow.
    const auto rows = jpeg.find("\xFF\xDA");
    std::string tallJpeg = jpeg;
    // After the frame marker FF C0 come two bytes of length and one of precision, so the height is
    // at offset 5, high byte first. The coded data stays that of 64 rows.
    tallJpeg.replace(tallJpeg.find("\xFF\xC0") + 5, 2, "\x0B\xB8"); // 3000 rows
    std::string arithmeticJpeg = jpeg;
    // FF C9 marks a frame with arithmetic coding. Only the marker changes, as that is enough for
    // the decoder to refuse it.
    arithmeticJpeg[arithmeticJpeg.find("\xFF\xC0") + 1] = '\xC9';
    // The wide picture has just 8192 pixels, so it is refused for its side and not for its area.
    // The short JPEG is cut halfway through its scan and closed with the end marker FF D9, so that
    // only its missing rows give it away.
    const std::array<std::string, 4> cases[] = {
        {"x.xml", "xml", padded(elements + "</r>", limits::MiB), "too large"},
        {"x.mp3", "sound", padded(silentMp3(99ms), 16 * limits::MiB), "too large"},
        {"icon.png", "swf", pngOf(8192, 4608, 0), "too large"},
        {"wide.png", "swf", pngOf(4096, 2), "too large"},
        {"tall.jpg", "swf", tallJpeg, "too large"},
        {"short.png", "swf", pngOf(64, 64, 63), "damaged: Not enough image data"},
        {"short.jpg", "swf", jpeg.substr(0, rows + (jpeg.size() - rows) / 2) + "\xFF\xD9", "damaged"},
        {"arithmetic.jpg", "swf", arithmeticJpeg, "arithmetic coding"}};
    for (const auto& [path, type, content, reason] : cases) {
        writeGeneric(path, content);
        const auto package = addPackage(path, asset("x", path, type) + asset("a", "a.txt"));
        EXPECT_THAT(load(package), ElementsAre("queue error", "queue complete")) << path;
        EXPECT_THAT(std::exchange(failures, {}), ElementsAre(HasSubstr(reason))) << path;
        // True when the text and the sound have had nothing read, and the pictures have had some
        // bytes read.
        EXPECT_EQ(package->getAsset("x")->bytesLoaded() == 0, type != "swf") << path; // a picture fails from its header
        EXPECT_EQ(manager->getText("a", path), "alpha");
    }
    // A thumbnail in its header has rows and an end of its own.
    const auto thumbnail = "Exif" + std::string(2, '\0') + jpeg;
    // The length of a JPEG segment counts its own two bytes but not the marker, and is stored high
    // byte first. The segment goes right behind the two bytes that start the file, so a search for
    // the first scan or end marker would stop inside the thumbnail.
    const auto size = thumbnail.size() + 2;
    const auto thumbnailed = jpeg.substr(0, 2) + "\xFF\xE1" + static_cast<char>(size >> 8U) +
                             static_cast<char>(size & 0xFFU) + thumbnail + jpeg.substr(2);
    writeGeneric("whole.png", pngOf(64, 64));
    writeGeneric("interlaced.png", pngOf(1, 1, -1, true));
    writeGeneric("whole.jpg", thumbnailed);
    const auto whole =
        addPackage("whole", asset("png", "whole.png", "swf") + asset("interlaced", "interlaced.png", "swf") +
                                asset("jpeg", "whole.jpg", "swf"));
    EXPECT_THAT(load(whole), ElementsAre("queue complete"));
    EXPECT_EQ(objectOf<Bitmap>(manager->getContent("jpeg", "whole"))->bitmapData()->height(), 64);
}

TEST_F(Loading, AVetoedErrorStopsTheQueue) {
    writeGeneric("bad.xml", "<");
    // With a single connection the faulty file fails before "a.txt" is begun, so the veto can
    // still keep that one from loading.
    manager->setMaxParalelConnections(1);
    const auto veto = manager->subscribe(ASSET_ERROR, [](Event& event) { event.preventDefault(); });
    start(addWatched("p", asset("x", "bad.xml", "xml") + asset("a", "a.txt")));
    // A fixed number of frames is run, since a vetoed queue never reports that it is complete.
    harness.runFrames(10);
    EXPECT_THAT(heard, ElementsAre("x ioError", "queue error"));
    EXPECT_EQ(manager->getQueuedAssets(), 0);
}

TEST_F(Loading, PromotionReordersAndNothingIsQueuedTwice) {
    writeGeneric("c.txt", "gamma");
    manager->setMaxParalelConnections(1);
    // A limit of zero must not stall the queue. After the load starts, one of the three assets is
    // under way and two are still queued.
    manager->setMaxParalelConnections(0);
    manager->addPackageToQueue(addWatched("p", asset("a", "a.txt")));
    manager->promotePackage(addWatched("q", asset("b", "b.txt") + asset("c", "c.txt")));
    manager->load();
    EXPECT_EQ(manager->getQueuedAssets(), 2);
    EXPECT_THAT(finish(), ElementsAre("b complete", "c complete", "a complete", "queue complete"));

    writeGeneric("d.txt", "delta");
    manager->setMaxParalelConnections(2);
    const auto twins = addWatched("r", asset("flying", "d.txt") + asset("waiting", "d.txt"));
    start(twins);
    // Queued again while one twin is being fetched and the other waits for the same file. Both are
    // turned away, which gives the two lines counted below, and each still reports once.
    EXPECT_THAT(load(twins), ElementsAre("flying complete", "waiting complete", "queue complete"));
    EXPECT_EQ(countTraced("already enqueued"), 2);
}

TEST_F(Loading, RemovingAPackageUnderWayLetsTheOthersFinish) {
    writeGeneric("c.txt", "gamma");
    manager->setMaxParalelConnections(3);
    const auto doomed = addWatched("doomed", asset("flying", "a.txt") + asset("waiting", "b.txt") +
                                                 asset("other", "c.txt") + asset("queued", "c.txt"));
    const auto kept = addWatched("kept", asset("b", "b.txt") + asset("survivor", "a.txt"));
    // The order decides who waits for whom: "survivor" needs the file that "flying" is fetching,
    // and "waiting" the one that "b" is fetching. Removing the doomed package must neither strand
    // "survivor" nor disturb "b".
    for (const auto* name : {"b", "flying", "survivor", "waiting", "other", "queued"}) {
        manager->addToQueue(kept->getAsset(name) ? kept->getAsset(name) : doomed->getAsset(name));
    }
    manager->load();
    manager->removePackage(doomed);
    EXPECT_THAT(finish(), ElementsAre("b complete", "survivor complete", "queue complete"));

    const auto last = addPackage("last", asset("c", "c.txt"));
    start(last);
    // Removing the last package under way ends the queue, which reports itself complete.
    manager->removePackage(last);
    EXPECT_THAT(heard, ElementsAre("queue complete"));
}

TEST_F(Loading, ContentLivesAsLongAsAnyAssetSharesIt) {
    const auto owner = addPackage("owner", asset("a", "a.txt"));
    const auto sharer = addPackage("sharer", asset("a", "a.txt"));
    load(owner);
    load(sharer);
    const auto source = owner->getAsset("a");
    const auto clone = sharer->getAsset("a");
    // The clone already takes its content from the source, so the reverse would make each depend
    // on the other.
    EXPECT_THAT([&] { source->loadFromAsset(clone); }, throwsText("Inner loop. Not allowed!"));

    manager->removePackage(owner);
    // A repeated release must not use up the hold that the sharer still has on the content.
    source->destroy(); // twice is once
    EXPECT_EQ(source->content(), Content("alpha"));
    writeGeneric("a.txt", "afresh");
    // A released asset no longer serves new ones, even while a sharer keeps its content, so the
    // changed file is read. The sharer keeps the old text.
    load(addPackage("later", asset("a", "a.txt")));
    EXPECT_EQ(manager->getText("a", "later"), "afresh");
    EXPECT_EQ(manager->getText("a", "sharer"), "alpha");

    // With the last sharer gone the content is given up on both sides.
    manager->removePackage(sharer);
    EXPECT_EQ(source->status(), Asset::STATUS_RELEASED);
    EXPECT_EQ(clone->content(), Content());
}

TEST_F(Loading, SleepHoldsEveryEventUntilTheWakeUp) {
    manager->setMaxParalelConnections(1);
    const auto package = addWatched("p", asset("a", "a.txt"));
    // This asset belongs to no package, so its path has to name the generic folder itself.
    const auto loose = AssetManager::createAssetFromFilename("loose", "generic/b.txt");
    watch(*package, "p");
    start(package);
    manager->addToQueue(loose);
    manager->sleep();
    harness.runFrames(10);
    // Loading goes on during the sleep and the package's state changes. Only the events are held
    // back, and they come in order after the wake-up.
    EXPECT_TRUE(package->isComplete());
    EXPECT_THAT(heard, IsEmpty());
    manager->wakeup();
    EXPECT_THAT(finish(), ElementsAre("a complete", "p complete", "queue complete"));
    EXPECT_EQ(loose->content(), Content("beta"));
}

TEST_F(Loading, ProgressStaysInBoundsAndAHeldEventKeepsItsList) {
    std::vector<double> progress;
    std::vector<std::size_t> listed;
    const auto listener = manager->subscribe<AssetManagerProgressEvent>(
        AssetManagerProgressEvent::PROGRESS_EVENT, [&](const AssetManagerProgressEvent& event) {
            progress.push_back(event.overallProgress());
            listed.push_back(event.loadingItemsList().size());
        });
    manager->setMaxParalelConnections(1);
    manager->sleep();
    start(addPackage("p", asset("a", "a.txt")));
    manager->addPackageToQueue(addPackage("late", asset("b", "b.txt")));
    harness.runFrames(10);
    EXPECT_THAT(progress, IsEmpty());
    manager->wakeup();
    // The first event dates from when half of the work was done, 1 of 2 assets, although by the
    // time it is heard both have loaded. Its list likewise still has the one item it had then.
    EXPECT_THAT(progress, ElementsAre(0.5, 1, 1));
    EXPECT_THAT(listed, ElementsAre(1, 1, 0));
}

static_assert(MadeOnlyByInstance<DelayAssetTimer>);

TEST_F(Loading, TheDelayTimerBatchesEventsWhileItIsActive) {
    DelayAssetTimer::getInstance().setIsActive(true);
    start(addWatched("p", asset("a", "a.txt")));
    // The other tests load such a file within a few frames, so silence after this time means that
    // the events are being held, not that the file is late.
    harness.runFor(400ms);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(finish(), ElementsAre("a complete", "queue complete"));
}

TEST_F(Loading, LookupsGiveOnlyTheKindAskedFor) {
    writeGeneric("x.xml", "<duck/>");
    writeGeneric("s.mp3", silentMp3(200ms));
    writeGeneric("m.movie", MOVIE);
    writeGeneric("p.jpg", asText(encodeJpeg(std::array{0xFF000000U}, 1, 1, 50)));
    // Type names are accepted in any case. "Yes" counts as true for stopAtLoadComplete and "on"
    // does not, which decides below whether the nested "wing" plays.
    load(addPackage("p", asset("xml", "x.xml", "XML") + asset("sound", "s.mp3", "Sound") +
                             asset("picture", "p.jpg", "swf") +
                             "<asset name='still' path='m.movie' type='swf' stopAtLoadComplete='Yes'/>"
                             "<asset name='moving' path='m.movie' type='swf' stopAtLoadComplete='on'/>"));
    harness.runFrames(2);
    EXPECT_EQ(manager->getXML("xml", "p").name(), "duck");
    EXPECT_NEAR(manager->getSound("sound", "p")->length(), 200, 1);
    EXPECT_FALSE(manager->getMC("still", "p")->member<MovieClip>("wing")->isPlaying());
    EXPECT_TRUE(manager->getMC("moving", "p")->member<MovieClip>("wing")->isPlaying());
    EXPECT_TRUE(manager->getAppDom("still", "p")->hasDefinition("wing"));
    EXPECT_TRUE(objectOf<Bitmap>(manager->getContent("picture", "p")));

    // Each lookup must give nothing for || to go on to the next, so all five run, and the messages
    // checked below get written.
    EXPECT_FALSE(manager->getText("xml", "p") || manager->getXML("sound", "p") || manager->getMC("picture", "p") ||
                 manager->getSound("xml", "elsewhere") || manager->getAppDom("xml", "p"));
    EXPECT_TRUE(harness.traced("The supplied asset [p][sound] content is not an XML!"));
    EXPECT_TRUE(harness.traced("searched asset [elsewhere][xml] was not found!"));
}

TEST_F(Loading, AMovieGivesFreshCopiesUntilItIsReleased) {
    writeGeneric("m.movie", MOVIE);
    const auto package = addPackage("p", asset("m", "m.movie", "swf"));
    const auto movie = refCast<SwfAsset>(package->getAsset("m"));
    std::vector<Ref<DisplayObject>> copies;
    const auto keep = [&](const Ref<DisplayObject>& copy) { copies.push_back(copy); };
    EXPECT_THAT([&] { movie->getContentClone(keep); }, throwsText("The asset has to be loaded first!"));

    load(package);
    const auto original = movie->object<DisplayObject>();
    movie->getContentClone(keep);
    harness.runFrames();
    // This copy is still pending when the movie is destroyed. Its callback is called all the same,
    // with null, so a caller is not left waiting.
    movie->getContentClone(keep);
    movie->destroy();
    EXPECT_THAT(copies, ElementsAre(testing::AllOf(testing::NotNull(), testing::Ne(original)), nullptr));
    EXPECT_THAT(movie->associatedBytes(), IsEmpty());
}

TEST_F(Loading, AStreamedSoundIsFetchedAtItsFirstPlay) {
    HttpServer server;
    server.reply("/s.mp3", {silentMp3(200ms)});
    load(addPackage("p", "<asset name='s' type='sound' isStream='TRUE' path='" + server.url("/s.mp3") + "'/>"));
    // A streamed sound counts as loaded without being fetched, so the queue completes before the
    // server has seen a request.
    EXPECT_THAT(server.requests(), IsEmpty());

    const auto sound = manager->getSound("s", "p");
    EXPECT_TRUE(sound->play());
    EXPECT_TRUE(harness.runUntil([&] { return sound->length() > 0; }));
    // The second play uses what the first one fetched, so the number of requests stays at one.
    EXPECT_TRUE(sound->play());
    harness.runFrames(3);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(Loading, AnArchivesEntriesAreParsedUnderTheirAliases) {
    writeGeneric(
        "z.zip",
        zipOf(
            {{"a.txt", "hello"}, {"folder/", ""}, {"b.XML", "<b/>"}, {"c.mp3", silentMp3(99ms)}, {"d.movie", MOVIE}}));
    // Only "z" declares the alias. "twin" shares the archive that "z" loaded, and so answers to
    // "intro" too, even after "z" has been destroyed.
    const auto package = addPackage("p", "<asset name='z' path='z.zip' type='zip'><alias entry='a.txt' ID='intro'/>"
                                         "</asset>" +
                                             asset("twin", "z.zip", "zip"));
    EXPECT_THAT(load(package), ElementsAre("queue complete"));
    package->getAsset("z")->destroy();

    const auto archive = refCast<ZipAsset>(package->getAsset("twin"));
    EXPECT_EQ(archive->getEntry("intro"), Content("hello"));
    EXPECT_EQ(std::get<Xml>(archive->getEntry("b.XML")).name(), "b");
    EXPECT_THAT(archive->getAllSounds(), ElementsAre(testing::Key("c.mp3")));
    EXPECT_TRUE(archive->getDefinition("d.movie", "wing")());
    // The movie's definitions stay in a domain of their own and do not leak into the current one.
    EXPECT_FALSE(ApplicationDomain::currentDomain()->hasDefinition("wing"));
    // An alias replaces the entry's own name and is not added to it.
    EXPECT_THAT([&] { (void)archive->getEntry("a.txt"); }, throwsText("Entry name: [a.txt] does not exist"));
}

} // namespace
} // namespace zorbel::test
