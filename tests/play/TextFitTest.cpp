// Every text of every language, laid out in the field that shows it.

#include "platform/core/Text.h"
#include "platform/core/Xml.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/ApplicationDomain.h"
#include "play/support/App.h"
#include "support/Movies.h"

#include <fmt/core.h>
#include <map>
#include <regex>

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

/// By "module/id".
using TextTable = std::map<std::string, std::string>;

// A field may shrink its text to fit, but not below three quarters of the size in its format.
constexpr double LEAST_SHARE_OF_SIZE = 0.75;
// Stands for the end of an animation, where a text that moves in has come to rest.
constexpr int LAST_FRAME = 1000;

// One row ties a group of texts to one field. The pattern has to match the whole id, and a text
// that matches several rows is tried in the field of each.
struct Field {
    /// A pattern for the texts that it shows.
    const char* texts;
    /// An exported symbol, or a movie among the levels.
    std::string_view clip;
    // Names joined by dots, each a member of the clip before it. The last one has to be a text
    // field.
    std::string_view path;
    /// Of the clip, and of all on the way to the field.
    int frame = 1;
};

constexpr std::array FIELDS{
    Field{".*/AplicationName", "pellora/play.movie", "main_game_btn.arrow.title_text_mc.main_btn_title", LAST_FRAME},
    Field{".*_button_label", "pellora/main.movie", "btn_group_mc.superbut0.feedback_title_mc.feedback"},
    Field{".*/customization_title_label", "customization_screen", "title_tf"},
    Field{".*/customization_descr_label", "customization_screen", "customization_tf"},
    Field{"credits/.*_name|languages/lang_name_.*", "credits_brick_mc", "title.title"},
    Field{"credits/.*_role|languages/lang_descr_.*", "credits_brick_mc", "description.description"},
    Field{"languages/lang_(download|install_now)_.*", "credits_brick_mc", "action.action_tf", 3},
    Field{"credits/thanks", "credits_brick_tnx_mc", "text_tnx"},
    Field{"parentalText/popupParental", "parental_popup", "container_mid.tf.tf_text"},
    Field{".*/confirm_title", "download_popup", "confirm.container_up.title"},
    Field{".*/confirm_message", "download_popup", "confirm.container_mid.tf_call_to_action"},
    Field{".*/download_title", "download_popup", "download.container_up.title"},
    Field{".*_(downloading|unzipping)", "download_popup", "download.container_up.status"},
    Field{".*/download_message", "download_popup", "download.container_mid.message"},
    Field{".*/exit_title", "download_popup", "exit.container_up.title"},
    Field{".*/exit_message", "download_popup", "exit.container_mid.tf_call_to_action"},
    Field{"loading_popup/error_text", "loading_popup", "errorTF"},
    Field{"splash/AplicationName", "splash/main.movie", "icon.title", LAST_FRAME},
    Field{"splash/AplicationDescription", "splash/main.movie", "icon.subtitle.subtitle", LAST_FRAME},
    Field{"splash/AplicationMoveDescription", "splash/main.movie", "icon.text.text", LAST_FRAME},
};

/// The gate's words are part of its prompt, and the device shows the others in dialogs of its own.
constexpr const char* WITHOUT_FIELD = R"(parentalText/(\d|max_limit)|.*/(rate_us_.*|thanks_message|no_net_message))";

// If two texts share a module and an id, the later one replaces the earlier.
void collect(const Xml& parent, const std::string& module, TextTable& texts) {
    for (const auto& text : parent.children("text")) {
        texts[fmt::format("{}/{}", module, text.attribute("id"))] = text.text();
    }
}

/// The language's code is taken off the ids that end in it, so that all languages have the same ids.
TextTable textsOf(App& app, const std::string& language) {
    // The files read below lie in the storage folder, where installing the language's packs puts
    // them.
    app.installPacks(language);
    const auto folder = app.storageFolder() / "assets/locale" / language;
    TextTable texts;
    for (const auto* file : {"global/xml/globalTexts.xml", "levels/pellora/xml/localeTexts.xml"}) {
        for (const auto& module : Xml::parse(readFile(folder / file)).child("texts").children("module")) {
            collect(module, std::string(module.attribute("id")), texts);
        }
    }
    collect(Xml::parse(readFile(folder / "global/xml/splashTexts.xml")), "splash", texts);

    // This file comes with the app itself and holds all languages together, so the texts of one
    // language have to be picked out of it.
    const Xml shell = Xml::parse(readFile(app.appFolder() / "assets/generic/levels/pellora/xml/lang.xml"));
    for (const auto& module : shell.children("module")) {
        // Here the language is marked on the module, and the ids need no change.
        if (module.attribute("lang") == language) {
            collect(module, "first_download", texts);
        }
        for (const auto& text : module.children("text")) {
            if (const std::string id(text.attribute("id")); id.ends_with("_" + language)) {
                // The underscore stays: for "en", the id "lang_download_en" becomes
                // "languages/lang_download_". The patterns for these texts end in "_.*" and would
                // no longer match without it.
                texts["languages/" + id.substr(0, id.size() - language.size())] = text.text();
            }
        }
    }
    return texts;
}

/// The gate asks for four numbers; here they are all the longest.
std::string longestPrompt(const TextTable& texts) {
    std::string word;
    for (int digit = 0; digit <= 9; ++digit) {
        // Length is counted in bytes, and of equally long words the first is kept. With "one",
        // "two" and "three" the prompt would end in "three, three, three, three."
        word = std::max(word, texts.at(fmt::format("parentalText/{}", digit)),
                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
    }
    // Two carets in the text stand for a line break. They are escaped because a caret has a
    // meaning of its own in a pattern.
    const auto prompt = std::regex_replace(texts.at("parentalText/popupParental"), std::regex(R"(\^\^)"), "\n");
    return fmt::format("{0} {1}, {1}, {1}, {1}.", prompt, word);
}

// Follows the row's path from a fresh clip down to its field. The result is null if a step on the
// way is not a movie clip or the last object is not a text field, and the test reports the row in
// that case.
Ref<TextField> fieldOf(const Field& row) {
    // A name that ends in ".movie" is a file among the levels. Anything else is a symbol, which
    // can be made only after the movie that exports it has been loaded.
    Ref<DisplayObject> object = row.clip.ends_with(".movie")
                                    ? builtMovie(fmt::format("assets/generic/levels/{}", row.clip))
                                    : ApplicationDomain::currentDomain()->instantiate<MovieClip>(row.clip);
    for (const auto& name : split(row.path, ".")) {
        const auto clip = refCast<MovieClip>(object);
        if (!clip) {
            return nullptr;
        }
        // The frame has to be set before the member is looked up, since a clip's children can
        // differ from frame to frame.
        clip->gotoAndStop(row.frame);
        object = clip->member(name);
    }
    return refCast<TextField>(object);
}

/// Compares the height of the field's lines with that of as many lines that have all the room they want.
double shareOfSize(const TextField& field) {
    const auto free = create<TextField>();
    free->setDefaultTextFormat(field.defaultTextFormat());
    // One line break fewer than there are lines, and a letter for the last: three lines give two
    // breaks and "x". The field has to have at least one line. If its text is 45 high and the free
    // one 60, the share is 0.75, which just passes.
    free->setText(std::string(field.numLines() - 1, '\n') + "x");
    return field.textHeight() / free->textHeight();
}

// Each text replaces the one before in the same field, so the order of the texts must not matter
// to the field.
void expectToFit(TextField& field, const std::string& text) {
    SCOPED_TRACE(text);
    // Set as plain text, the tags would be shown as letters and make the text too wide.
    if (contains(text, "<b>")) {
        field.setHtmlText(text);
    } else {
        field.setText(text);
    }
    const Rectangle box = field.bounds();
    // A line's room for accents may stand out.
    EXPECT_LE(field.textHeight(), box.height + field.defaultTextFormat().size / 2);
    EXPECT_LE(field.textWidth(), box.width);
    EXPECT_GE(shareOfSize(field), LEAST_SHARE_OF_SIZE);
}

TEST(Wording, EveryTextExistsInEveryLanguageAndFitsItsField) {
    App app;
    // These movies are loaded for the symbols that they export. The rows that name a symbol could
    // not be resolved without them.
    for (const auto* movie : {"library/popups.movie", "assets/generic/levels/pellora/credits.movie",
                              "assets/generic/levels/pellora/donation.movie"}) {
        builtMovie(movie);
    }
    std::vector<std::pair<std::regex, Ref<TextField>>> fields;
    for (const Field& row : FIELDS) {
        // The fields are built once and serve all languages. The test stops at a missing one,
        // because the loop below uses each field without a check.
        ASSERT_TRUE(fields.emplace_back(row.texts, fieldOf(row)).second) << row.clip << ": " << row.path;
    }
    std::vector<Matcher<TextTable::value_type>> allTexts;
    for (const auto& [id, text] : textsOf(app, "en")) {
        // English sets the measure: each language has to have exactly these ids, none missing and
        // none added, and no text may be empty.
        allTexts.push_back(Pair(id, Not(IsEmpty())));
    }

    const std::regex withoutField(WITHOUT_FIELD);
    for (const auto* language : {"ro", "en", "de", "es", "bg", "hu"}) {
        SCOPED_TRACE(language);
        auto texts = textsOf(app, language);
        ASSERT_THAT(texts, UnorderedElementsAreArray(allTexts));
        // Replaced only after the ids have been compared, when the words for the digits are known
        // to be the same set as in English. The field is then tried with the widest prompt instead
        // of the bare text.
        texts["parentalText/popupParental"] = longestPrompt(texts);
        for (const auto& [id, text] : texts) {
            bool isAccountedFor = std::regex_match(id, withoutField);
            // The search goes on after a match, as a text can be shown in more than one field.
            for (const auto& [pattern, field] : fields) {
                if (std::regex_match(id, pattern)) {
                    expectToFit(*field, text);
                    isAccountedFor = true;
                }
            }
            EXPECT_TRUE(isAccountedFor) << "No field is known for " << id;
        }
    }
}

} // namespace
} // namespace zorbel::test
