/*
 * Sets the shared localisation's language for a scope; the end sets Simplified Chinese, not the
 * previous language, so nested scopes don't restore the outer one.
 */
#include "localisation/testing/InLanguage.h"

#include "localisation/Localization.h"

namespace sorvan::test {

InLanguage::InLanguage(AppLanguage language)
{
    Localization::shared().setResolved(language);
}

InLanguage::~InLanguage()
{
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
}

} // namespace sorvan::test
