#pragma once

#include <QLoggingCategory>

namespace sorvan {

// Until the shared logging categories exist, localisation logs under its own category.
Q_DECLARE_LOGGING_CATEGORY(localizationLog)

} // namespace sorvan
