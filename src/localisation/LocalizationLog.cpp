/*
 * Defines the logging category declared in the header, under the name "Localization".
 */
#include "localisation/LocalizationLog.h"

namespace sorvan {

Q_LOGGING_CATEGORY(localizationLog, "Localization")

} // namespace sorvan
