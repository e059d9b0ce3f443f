/*
 * Builds the credits page from the proxy's records and texts. init turns each usable record into a
 * small or a big brick and passes it to append, which finds a free cell in the grid. The closing
 * words come after the grid, and finishPage comes last so that its measurements include them.
 */
#include "shell/screens/CreditsScreenView.h"

#include "engine/Document.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/display/TextField.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::MovieClipHelpers;

namespace {

Ref<MovieClip> createThanks(std::string_view symbol, std::string_view fieldPath, std::string_view html) {
    auto brick = createFromAppDom(engine::Document::appDom(), symbol);
    extract<TextField>(brick, fieldPath)->setHtmlText(html);
    return brick;
}

} // namespace

void CreditsScreenView::init(const Ref<MovieClip>& mainClip, const PelloraIntroLevelProxy& proxy) {
    initGrid("credits", mainClip, "creditsscreen");
    for (const auto& credit : proxy.getCreditsData()) {
        const auto name = proxy.getCredits(credit.nameLocaleId).value_or("");
        const auto role = proxy.getCredits(credit.roleLocaleId).value_or("");
        // A small brick needs a name and may lack a role. A big one shows only the role text, so
        // that is what it needs. Records of other types are skipped.
        if (credit.type == PelloraIntroLevelProxy::CREDITS_LABEL_TYPE_SMALL && !name.empty()) {
            const auto brick = Brick::create();
            Brick::setIcon(brick, credit.frameLabel, credit.placing);
            Brick::setTexts(brick, name, role);
            append(brick, 1);
        } else if (credit.type == PelloraIntroLevelProxy::CREDITS_LABEL_TYPE_BIG && !role.empty()) {
            append(createThanks("credits_brick_tnx_mc", "text_tnx", role), 2);
        }
    }
    if (const auto closingWords = proxy.getCredits("thanks_finale").value_or(""); !closingWords.empty()) {
        const auto finale = createThanks("credits_brick_finale", "tnx_text_mc.tnx_text", closingWords);
        // Stands outside the grid, to the right of all bricks. The width is read before the finale
        // joins the page, or it would count itself.
        finale->setX(page().width() + GAP);
        page().addChild(finale);
        _stillArt->add(finale);
    }
    finishPage();
}

void CreditsScreenView::append(const Ref<MovieClip>& brick, int span) {
    // These are references into the cursor, so the loop below sees the moves that advance makes.
    auto& [column, row] = _cursor;
    const auto advance = [this](int cells) {
        _cursor.second += cells;
        if (_cursor.second >= rows()) {
            _cursor = {_cursor.first + cells, 0};
        }
    };
    // Tests the top and the bottom cell that the brick would cover in this column.
    while (_takenCells.contains(_cursor) || _takenCells.contains({column, row + span - 1})) {
        advance(1);
    }
    place(brick, column, row, span);
    _stillArt->add(brick);
    if (span > 1) {
        // Only the right-hand cells are noted, as the cursor itself moves past the left-hand ones.
        // With 3 rows, a big brick at column 0, row 0 takes rows 0 and 1 of column 1. The next
        // small brick goes to column 0, row 2, and the one after it to column 1, row 2.
        _takenCells.insert({{column + 1, row}, {column + 1, row + 1}});
    }
    advance(span);
}

void CreditsScreenView::destroy() {
    BrickScreen::destroy();
    _stillArt->destroy();
}

} // namespace zorbel::shell
