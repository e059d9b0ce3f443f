/*
 * Feeds small XML documents to a LocalizationManager and a FontManager, made afresh for each test,
 * and checks what they store, log, announce and refuse. Texts are merged after the available
 * locales are named, since other locales are skipped. One test instead opens the built language
 * packs and compares their text ids with the English ones. The format tests share two formats that
 * their fixture registers from XML.
 */
#include "AssetsFixture.h"
#include "assets/font/FontManager.h"
#include "assets/locale/LocalizationManager.h"
#include "platform/codec/Zip.h"
#include "platform/display/TextField.h"

namespace zorbel::test {
namespace {

using namespace assets;
using namespace platform;
using testing::ElementsAre;

class Localization : public AssetsFixture {
protected:
    void merge(const std::string& version, const std::string& content) {
        texts->setLocaleTextsFromXML(Xml::parse("<any version='" + version + "'>" + content + "</any>"));
    }

    Ref<LocalizationManager> texts = create<LocalizationManager>();
};

TEST_F(Localization, ALaterFileWinsTextByText) {
    texts->setAvailableLocales({"ro", "en"});
    texts->setLocale("en");
    // French is not on the list, so its block is passed over and logged once. In the English block
    // the CDATA text loses its outer blanks but keeps its markup, the module without an id becomes
    // the default one, and the text without an id is left out.
    merge("1", R"(<texts locale="fr"><module id="m"><text id="a">non</text></module></texts>
                  <texts locale="en">
                    <module id="m"><text id="a">old</text><text id="b"> <![CDATA[ x<br/>y ]]> </text></module>
                    <module><text id="empty"/><text>nameless</text></module>
                  </texts>)");
    merge("2", R"(<texts locale="en"><module id="m"><text id="a">new</text></module></texts>)");

    EXPECT_EQ(texts->getAllTextsFromModule("m"), (ModuleTexts{{"a", "new"}, {"b", "x<br/>y"}}));
    EXPECT_EQ(texts->getAllTextsFromModule(), (ModuleTexts{{"empty", ""}}));
    // An empty text is listed with its module, yet does not count as a text the locale has.
    EXPECT_FALSE(texts->hasLocaleText(LocalizationManager::MODULE_DEFAULT, "empty"));
    EXPECT_EQ(texts->getVersion(), "1;\n2;\n");
    EXPECT_FALSE(texts->hasLocaleLoaded("fr") || texts->hasLocaleLoaded("ro"));
    EXPECT_EQ(countTraced("Unsupported locale [fr] - the parsing will skip this language!"), 1);

    texts->removeLocaleText("m", "a");
    // The language itself is still loaded, so a removed text gives a placeholder naming locale,
    // module and id, without the log line about a missing language.
    EXPECT_EQ(texts->getText("a", "m"), "[missing[en][m][a]]");
    EXPECT_EQ(countTraced("Missing language"), 0);
    texts->removeLocaleText("m");
    EXPECT_EQ(texts->getAllTextsFromModule("m"), std::nullopt);
    EXPECT_EQ(countTraced("Missing language"), 1);
}

TEST_F(Localization, OnlyARealChangeToAnAvailableLocaleIsAnnounced) {
    struct Listener : ILocalizable {
        void setLocale(std::string_view locale) override { told.emplace_back(locale); }
        Texts told;
    };
    const auto listener = create<Listener>();
    texts->addLocalizable(listener);
    // Adding a listener twice must not double its calls: the list checked at the end holds each
    // locale once.
    texts->addLocalizable(listener);
    EXPECT_THAT([&] { texts->setDefaultLocale("ro"); }, throwsText("Unsupported locale [ro]"));

    texts->setLocale("de");
    EXPECT_EQ(texts->getText("a"), "[missing[de][defaultModule][a]]");
    EXPECT_TRUE(harness.traced("Missing language package[de]"));
    texts->setAvailableLocales({"ro", "de"});
    merge("1", "");
    EXPECT_THAT([&] { texts->setLocale("fr"); }, throwsText("Unsupported locale [fr]"));
    texts->setLocale("de");
    EXPECT_EQ(texts->getVersion(), "1;\n");
    texts->setLocale("ro");
    // Versions go with the locale in use: setting de again keeps them, while the switch to ro
    // drops them.
    EXPECT_EQ(texts->getVersion(), "");
    EXPECT_THAT(listener->told, ElementsAre("de", "ro"));
}

TEST_F(Localization, EveryLanguageHasEveryGlobalText) {
    const auto idsOf = [](const std::string& language) {
        Texts ids;
        const auto file = builtDataFolder() / "packs" / (language + "_core.zip");
        const ZipArchive pack(File(file.string()));
        for (std::size_t index = 0; index < pack.entryCount(); ++index) {
            if (pack.entryName(index).ends_with("globalTexts.xml")) {
                for (const auto& text : Xml::parse(asText(pack.read(index))).descendants("text")) {
                    // An empty text leaves an empty id in its place, so a language that has the id
                    // but no words for it differs from English. The order of the ids counts too.
                    ids.push_back(text.text().empty() ? "" : text.attribute("id"));
                }
            }
        }
        return ids;
    };
    const auto english = idsOf("en");
    // If no entry matched, all the lists would be empty and equal; this rules that out.
    EXPECT_THAT(english, testing::Contains("error_text"));
    for (const auto* language : {"ro", "de", "es", "bg", "hu"}) {
        EXPECT_EQ(idsOf(language), english) << language;
    }
}

class Formats : public AssetsFixture {
protected:
    Formats() {
        // The attributes try the parser: 0x10 reads as 16, yes does not make the format italic,
        // and a size that is no number gives 12.
        fonts->parseAndRegisterFormatsFromXml(Xml::parse(R"(<formats>
            <any id="red" face="Andika" size="0x10" color="0xFF0000" bold="true" italic="yes"/>
            <any id="odd" face="Nowhere" size="large" color="255"/>
        </formats>)"));
    }

    Ref<FontManager> fonts = create<FontManager>();
};

TEST_F(Formats, AreReadFromXmlAndKnownByIdentity) {
    const auto red = fonts->getRegisteredFormat("red");
    EXPECT_EQ(*red, (TextFormat{.size = 16, .color = 0xFF0000, .bold = true}));
    EXPECT_EQ(countTraced("There is no registered font"), 1);
    EXPECT_TRUE(
        harness.traced("(font: Nowhere, size: 12, color: 0xff, bold: false, italic: false, underline: false)]"));
    EXPECT_THAT([&] { fonts->parseAndRegisterFormatsFromXml(Xml::parse("<f><f id='x'/></f>")); },
                throwsText("Please provide a formatId and font face"));

    // Formats are known by object, not by value, so an equal copy is not registered.
    EXPECT_FALSE(fonts->isFormatRegistered(std::make_shared<const TextFormat>(*red)));
    fonts->registerFormat("again", red);
    fonts->unregisterFormat(red);
    EXPECT_EQ(fonts->getRegisteredFormats().size(), 2);
}

TEST_F(Formats, AppendingFormatsOnlyWhatItAdds) {
    const auto field = create<TextField>();
    field->setText("țânci");
    fonts->tfSetDefaultFormat(*field, "odd");
    fonts->tfAppendText(*field, "!", "red");
    // The unknown format is refused before the text is touched, so the field keeps what it had.
    EXPECT_THAT([&] { fonts->tfSetText(*field, "lost", "unknown"); }, throwsText("format is not registered"));
    EXPECT_EQ(field->text(), "țânci!");
    // Positions count characters, not UTF-8 bytes: the five letters take 0 to 4 and the added mark
    // is at 5, where in bytes it would be at 7.
    EXPECT_EQ(field->getTextFormat(4).color, 0xFF);
    EXPECT_EQ(field->getTextFormat(5).color, 0xFF0000);
}

} // namespace
} // namespace zorbel::test
