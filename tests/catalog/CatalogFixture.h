#pragma once

#include "CatalogInvariants.h"
#include "CatalogSamples.h"

#include "catalog/WindowCatalogTables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sorvan::test {

// A catalog of its own per test, checked at the end of every test: nothing may point at a
// window that is gone.
class CatalogTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(danglingEntries(tables), ::testing::IsEmpty()); }

    static WindowCatalogSourceID sourceOf(const LiveProcessIdentity& process)
    {
        return WindowCatalogSourceID::application(process);
    }

    // Applies a read under the latest generation; fails the test when it is refused.
    void take(const WindowCatalogSourceID& source, WindowEnumerationSnapshot snapshot)
    {
        EXPECT_FALSE(tables.apply(LiveWindowSourceResult::enumeration(std::move(snapshot)), source,
                                  tables.latestGeneration(), at(2)));
    }

    // The id of the window that carries this accessibility identity.
    LiveWindowID idOf(const AccessibilityWindowIdentity& identity) const
    {
        const auto entry = tables.windowByAccessibilityIdentity().find(identity);
        if (entry == tables.windowByAccessibilityIdentity().end()) {
            ADD_FAILURE() << "no window carries " << argumentText(identity).toStdString();
            return {};
        }
        return entry->second;
    }

    WindowCatalogTables tables;
};

} // namespace sorvan::test
