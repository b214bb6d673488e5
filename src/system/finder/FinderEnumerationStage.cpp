/*
 * Turns the steps of a file-manager read into raw names, titles and hashes, and raw names back
 * into steps. Raw names go through one table in both directions, titles through an array indexed
 * by the step's numeric value.
 */
#include "system/finder/FinderEnumerationStage.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

using Stage = FinderEnumerationStage;

constexpr auto rawValues = rawValueTable<Stage>({
    {Stage::createApplication, "createApplication"},
    {Stage::enumerateBrowserWindows, "enumerateBrowserWindows"},
    {Stage::readWindowID, "readWindowID"},
    {Stage::readWindowName, "readWindowName"},
    {Stage::readWindowTarget, "readWindowTarget"},
    {Stage::readTargetURL, "readTargetURL"},
    {Stage::readTargetLabelIndex, "readTargetLabelIndex"},
    {Stage::readVirtualLocation, "readVirtualLocation"},
    {Stage::readWindowMaximized, "readWindowMaximized"},
    {Stage::readWindowResizable, "readWindowResizable"},
    {Stage::readWindowMinimized, "readWindowMinimized"},
});
// Stops the build when the table and the header's list differ in a step or in order.
static_assert(rawValues.values() == allFinderEnumerationStages);

// In the order of the cases.
constexpr std::array<const char*, 11> titleKeys{
    "连接 Finder",
    "读取 Finder 浏览窗口",
    "读取窗口 ID",
    "读取窗口名称",
    "读取窗口目标位置",
    "读取目标位置 URL",
    "读取目标位置 Finder 标签",
    "识别 Finder 特殊位置",
    "读取窗口最大化状态",
    "读取窗口调整大小能力",
    "读取窗口最小化状态",
};

} // namespace

QString rawValue(FinderEnumerationStage stage)
{
    return rawValues.rawValue(stage);
}

std::optional<FinderEnumerationStage> finderEnumerationStage(const QString& rawValue)
{
    // Empty when the text is no step's raw name.
    return rawValues.value(rawValue);
}

QString localizedTitle(FinderEnumerationStage stage)
{
    // The step's value is the index, so a title must stand at its case's position: readWindowName
    // is 3 and picks the fourth entry.
    return L10n::text(L10n::Message(QString::fromUtf8(titleKeys[static_cast<std::size_t>(stage)])));
}

std::size_t hashValue(FinderEnumerationStage stage)
{
    return sorvan::hashValue(rawValue(stage));
}

} // namespace sorvan
