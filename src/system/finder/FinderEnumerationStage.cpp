#include "system/finder/FinderEnumerationStage.h"

#include "foundation/Hash.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

struct StageNames {
    const char* rawValue;
    const char* titleKey;
};

// In the order of the cases.
constexpr std::array<StageNames, 11> stageNames{{
    {"createApplication", "连接 Finder"},
    {"enumerateBrowserWindows", "读取 Finder 浏览窗口"},
    {"readWindowID", "读取窗口 ID"},
    {"readWindowName", "读取窗口名称"},
    {"readWindowTarget", "读取窗口目标位置"},
    {"readTargetURL", "读取目标位置 URL"},
    {"readTargetLabelIndex", "读取目标位置 Finder 标签"},
    {"readVirtualLocation", "识别 Finder 特殊位置"},
    {"readWindowMaximized", "读取窗口最大化状态"},
    {"readWindowResizable", "读取窗口调整大小能力"},
    {"readWindowMinimized", "读取窗口最小化状态"},
}};

const StageNames& names(FinderEnumerationStage stage)
{
    return stageNames[static_cast<std::size_t>(stage)];
}

} // namespace

QString rawValue(FinderEnumerationStage stage)
{
    return QString::fromLatin1(names(stage).rawValue);
}

std::optional<FinderEnumerationStage> finderEnumerationStage(const QString& rawValue)
{
    for (const FinderEnumerationStage stage : allFinderEnumerationStages) {
        if (sorvan::rawValue(stage) == rawValue)
            return stage;
    }
    return std::nullopt;
}

QString localizedTitle(FinderEnumerationStage stage)
{
    return L10n::text(L10n::Message(QString::fromUtf8(names(stage).titleKey)));
}

std::size_t hashValue(FinderEnumerationStage stage)
{
    return sorvan::hashValue(rawValue(stage));
}

} // namespace sorvan
