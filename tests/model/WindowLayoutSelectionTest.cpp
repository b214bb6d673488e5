/*
 * Checks that a layout selection, a template plus a cell number, gives the right title and works
 * as a value in comparisons and hash sets. Titles are compared with the localised text of the
 * expected key, in Chinese and in English.
 */
#include "model/WindowLayoutSelection.h"

#include "foundation/Hash.h"
#include "foundation/Message.h"
#include "localisation/L10n.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>

namespace sorvan {
namespace {

QString inLanguage(const char* key, AppLanguage language)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)), language);
}

// Cells count from 0, row by row from the top left, so 4 is the first number past the end of
// fourEqual. Numbers outside the template, up to the limits of the 64-bit type, must give the
// title for an invalid cell.
TEST(WindowLayoutSelection, NamesItsCellAndAnInvalidCellAsSuch)
{
    struct Row {
        WindowLayoutTemplate layoutTemplate;
        std::int64_t cell;
        const char* key;
    };
    const Row rows[]{
        {WindowLayoutTemplate::fullScreen, 0, "铺满可用区域"},
        {WindowLayoutTemplate::fourEqual, 0, "左上角"},
        {WindowLayoutTemplate::fourEqual, 1, "右上角"},
        {WindowLayoutTemplate::fourEqual, 2, "左下角"},
        {WindowLayoutTemplate::fourEqual, 3, "右下角"},
        {WindowLayoutTemplate::threeRows, 2, "底部"},
        {WindowLayoutTemplate::leftOneRightTwo, 1, "右侧三分之二"},
        {WindowLayoutTemplate::fourEqual, 4, "无效分区"},
        {WindowLayoutTemplate::twoColumns, -1, "无效分区"},
        {WindowLayoutTemplate::threeColumns, std::numeric_limits<std::int64_t>::min(), "无效分区"},
        {WindowLayoutTemplate::threeColumns, std::numeric_limits<std::int64_t>::max(), "无效分区"},
    };
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        for (const Row& row : rows) {
            const WindowLayoutSelection selection{row.layoutTemplate, row.cell};
            SCOPED_TRACE(selection.layoutTemplate.rawValue().toStdString() + " cell " + std::to_string(row.cell));
            EXPECT_EQ(selection.title(language), inLanguage(row.key, language));
        }
    }
    // The loop above gets its expected text from L10n too; these two literals tie the Chinese
    // titles to fixed words.
    EXPECT_EQ(WindowLayoutSelection({WindowLayoutTemplate::twoRows, 0}).title(AppLanguage::simplifiedChinese),
              QStringLiteral("上半屏"));
    EXPECT_EQ(WindowLayoutTemplate(WindowLayoutTemplate::twoRows).title(AppLanguage::simplifiedChinese),
              QStringLiteral("上下 2 分"));
}

TEST(WindowLayoutSelection, EqualsAndHashesByTemplateAndCell)
{
    const WindowLayoutSelection leftHalf{WindowLayoutTemplate::twoColumns, 0};
    const WindowLayoutSelection rightHalf{WindowLayoutTemplate::twoColumns, 1};
    const WindowLayoutSelection topHalf{WindowLayoutTemplate::twoRows, 0};
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(leftHalf, (WindowLayoutSelection{WindowLayoutTemplate::twoColumns, 0}));
    EXPECT_EQ(hashValue(leftHalf), hashValue(WindowLayoutSelection{WindowLayoutTemplate::twoColumns, 0}));
    EXPECT_NE(leftHalf, rightHalf);
    EXPECT_NE(leftHalf, topHalf);

    // leftHalf is listed twice, so four entries leave three.
    const std::unordered_set<WindowLayoutSelection, Hash> selections{leftHalf, rightHalf, topHalf, leftHalf};
    EXPECT_EQ(selections.size(), 3u);
}

} // namespace
} // namespace sorvan
