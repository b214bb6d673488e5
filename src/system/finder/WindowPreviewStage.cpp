/*
 * Converts a capture stage to and from its raw name through one table, and to a display title
 * through a separate switch. The hash is taken from the raw name.
 */
#include "system/finder/WindowPreviewStage.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

// A new stage needs a row here, a title in titleKey and an entry in allWindowPreviewStages.
constexpr auto rawValues = rawValueTable<WindowPreviewStage>({
    {WindowPreviewStage::loadShareableContent, "loadShareableContent"},
    {WindowPreviewStage::matchWindowIdentity, "matchWindowIdentity"},
    {WindowPreviewStage::captureSingleFrame, "captureSingleFrame"},
});

const char* titleKey(WindowPreviewStage stage)
{
    switch (stage) {
    case WindowPreviewStage::loadShareableContent:
        return "读取可共享窗口";
    case WindowPreviewStage::matchWindowIdentity:
        return "匹配 ScreenCaptureKit 窗口身份";
    case WindowPreviewStage::captureSingleFrame:
        return "截取窗口单帧预览";
    }
    // Reached only by a value outside the three enumerators, each of which returns above.
    return "";
}

} // namespace

QString rawValue(WindowPreviewStage stage)
{
    return rawValues.rawValue(stage);
}

std::optional<WindowPreviewStage> windowPreviewStage(QStringView rawValue)
{
    return rawValues.value(rawValue);
}

QString localizedTitle(WindowPreviewStage stage)
{
    return L10n::text(L10n::Message(QString::fromUtf8(titleKey(stage))));
}

std::size_t hashValue(WindowPreviewStage stage)
{
    // The argument is a QString, so this picks another overload and does not recurse.
    return sorvan::hashValue(rawValue(stage));
}

} // namespace sorvan
