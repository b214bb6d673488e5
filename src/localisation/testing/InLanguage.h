#pragma once

#include "localisation/AppLanguage.h"

namespace sorvan::test {

// Puts a language in effect in the shared localisation for one scope and Simplified Chinese
// (the language the test programs run in) back after it.
class InLanguage {
public:
    explicit InLanguage(AppLanguage language);
    ~InLanguage();
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

} // namespace sorvan::test
