#include "system/finder/FinderWindowControlOperation.h"

#include "localisation/L10n.h"

#include <cstddef>

namespace sorvan {

namespace {

// In the order of the cases.
constexpr std::array<const char*, 7> titleKeys{
    "打开", "关闭", "最小化", "恢复", "最大化", "还原窗口尺寸", "调整布局",
};

} // namespace

QString localizedTitle(FinderWindowControlOperation operation)
{
    return L10n::text(L10n::Message(QString::fromUtf8(titleKeys[static_cast<std::size_t>(operation)])));
}

} // namespace sorvan
