#pragma once

#include "catalog/WindowCatalogTables.h"

#include <string>
#include <vector>

namespace sorvan::test {

// What points at nothing: index entries, source identities and ownerships without their
// stored window, and stored windows missing from an index of their own identities. Empty for
// a sound catalog.
std::vector<std::string> danglingEntries(const WindowCatalogTables& tables);

// Every table as sorted lines of text, so that two states compare with a readable difference.
std::string stateDump(const WindowCatalogTables& tables);

} // namespace sorvan::test
