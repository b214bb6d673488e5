/*
 * Makes random but repeatable edits to a catalog document, for tests that need many differing
 * catalogs. A caller passes the same document to change() again and again; each call applies a few
 * edits, raises the catalog revision and trims the lists. The choices all come from one generator,
 * so adding, removing or reordering a draw alters everything that follows it for a given seed. New
 * IDs come from a counter that only grows, so records added later don't reuse those of earlier
 * ones.
 */
#pragma once

#include "CatalogSamples.h"

#include <QByteArray>
#include <QString>

#include <iterator>
#include <random>

namespace sorvan::samples {

// Catalogs that change at random, one commit's worth at a time: Scenes edited, added, removed
// and moved, receipts and journal entries added and removed, texts with every kind of
// character the encoder must escape or keep. Seeded, so a failure repeats.
class RandomCatalog {
public:
    explicit RandomCatalog(unsigned seed) : random_(seed) {}

    // Gives 0 to bound - 1, so bound must be at least 1. Tests may call it too, but each call
    // moves the sequence that change() draws from.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // One to three changes of the kinds a commit makes.
    void change(WorkspaceCatalogDocument& document)
    {
        // An edit may find nothing to work on, such as a removal from an empty list, so a call can
        // leave the lists as they were.
        for (int count = 1 + below(3); count > 0; --count)
            changeOnce(document);
        // The revision rises by 1 to 3 whatever the number of edits, so revisions may skip
        // numbers.
        document.catalogRevision += std::uint64_t(1 + below(3));
        // Small catalogs show every case just as well, and quickly.
        trim(document.workspaces, 8);
        trim(document.completedOperations, 12);
        trim(document.migrationOperations, 6);
    }

private:
    QString text()
    {
        // The space in "\x01 control" ends the hex escape; without it the c would be read as
        // another hex digit. The last entry is an e followed by a combining accent.
        static const char* const texts[] = {"写作", "Ünïcødé", "quote \" and \\ back", "line\nbreak\ttab",
                                            "🎬 scene", "\x01 control", "", "  ", "e\xcc\x81"};
        // The number keeps the text from being empty even when the empty entry is drawn.
        QString text = QString::fromUtf8(texts[below(int(std::size(texts)))]) + QString::number(below(1000));
        // A lone surrogate has no UTF-8 form: the stored text differs from the given one.
        if (below(10) == 0)
            text.append(QChar(0xD83C));
        return text;
    }

    // Quotients such as 1/3 and the tiny added term give doubles with many digits. The result is
    // never negative and stays below 100000.
    double number() { return below(100000) / double(1 + below(1000)) + 1e-9 * below(3); }

    QDateTime date()
    {
        // The added 1 to 998 milliseconds are never zero and never a full second.
        QDateTime date = at(below(5'000'000));
        // A fraction of a second is cut when saved; the stored form differs from the given one.
        return below(4) == 0 ? date.addMSecs(1 + below(998)) : date;
    }

    QUuid newID() { return uuid(next_++); }

    WorkspaceDefinition scene()
    {
        WorkspaceDefinition definition = below(2) == 0 ? fullDefinition() : plainDefinition();
        // Replaces the sample's ID, so that two Scenes made from the same sample can both be in
        // one catalog.
        definition.workspaceID = newID();
        edit(definition);
        return definition;
    }

    // Changes one part of the Scene and raises its revision by one. The Scene needs at least one
    // minimum size and one member, because front() is called on both lists.
    void edit(WorkspaceDefinition& definition)
    {
        switch (below(6)) {
        case 0:
            definition.name = text();
            break;
        case 1:
            definition.layout.minimumSizes.front().width = number();
            break;
        case 2:
            // Dividing by 1e5 keeps the first coordinate from 0 to just under 1, since number()
            // stays below 100000.
            definition.placement.normalizedAnchor = {number() / 1e5, 0.25};
            break;
        case 3:
            definition.members.front().windowMatch = WorkspaceWindowMatch{text(), std::nullopt, std::nullopt};
            break;
        case 4:
            definition.location = below(2) == 0 ? WorkspaceLocationBinding::unbound()
                                                : WorkspaceLocationBinding::needsConfirmation(evidence(), text());
            break;
        default:
            definition.updatedAt = date();
            break;
        }
        definition.revision += 1;
    }

    WorkspaceOperationReceipt receipt(const WorkspaceCatalogDocument& document)
    {
        QByteArray fingerprint;
        // Zero to 299 bytes of any value, so the fingerprint may be empty, hold zero bytes or not
        // be valid UTF-8.
        for (int length = below(300); length > 0; --length)
            fingerprint.append(char(below(256)));
        // Names a Scene now in the catalog when there is one. Removing that Scene later leaves the
        // receipt in place.
        const QUuid workspace = document.workspaces.empty()
            ? newID()
            : document.workspaces[std::size_t(below(int(document.workspaces.size())))].workspaceID;
        const std::optional<std::uint64_t> resulting =
            below(3) == 0 ? std::nullopt : std::optional<std::uint64_t>(1 + below(50));
        // change() raises the revision only after its edits, by at least 1, so this never exceeds
        // the final one: at revision 3 the receipt says 4 and the document ends at 4, 5 or 6.
        return {newID(), workspace, fingerprint, document.catalogRevision + 1, resulting};
    }

    WorkspaceMigrationOperation operation()
    {
        const int id = next_;
        // Takes two numbers, one for the operation's ID and one for its completion ID.
        next_ += 2;
        const WorkspaceMigrationStatus statuses[] = {WorkspaceMigrationStatus::active,
                                                     WorkspaceMigrationStatus::cancelled,
                                                     WorkspaceMigrationStatus::completed};
        WorkspaceMigrationOperation result = verifiedOperation(id, id + 1, statuses[below(3)]);
        result.updatedAt = date();
        return result;
    }

    // Removes records at random places, not just the oldest or newest, until no more than `most`
    // are left.
    template <class Record>
    void trim(std::vector<Record>& list, std::size_t most)
    {
        while (list.size() > most)
            list.erase(list.begin() + std::ptrdiff_t(position(list)));
    }

    // A random index into the list. With extra = 1 it may also be the end, as an insertion needs,
    // and an empty list gives 0; with extra = 0 the list must not be empty.
    template <class Record>
    std::size_t position(const std::vector<Record>& list, int extra = 0)
    {
        return std::size_t(below(int(list.size()) + extra));
    }

    void changeOnce(WorkspaceCatalogDocument& document)
    {
        auto& scenes = document.workspaces;
        auto& receipts = document.completedOperations;
        auto& operations = document.migrationOperations;
        switch (below(9)) {
        case 0:
        case 1:
            // With no Scene to edit, this falls through and adds one instead.
            if (!scenes.empty()) {
                edit(scenes[position(scenes)]);
                break;
            }
            [[fallthrough]];
        case 2:
            // scene() doesn't touch the list, so the insertion point stays valid whichever
            // argument is evaluated first.
            scenes.insert(scenes.begin() + std::ptrdiff_t(position(scenes, 1)), scene());
            break;
        case 3:
            if (!scenes.empty())
                scenes.erase(scenes.begin() + std::ptrdiff_t(position(scenes)));
            break;
        case 4:
            if (scenes.size() > 1)
                std::swap(scenes[position(scenes)], scenes[position(scenes)]);
            break;
        case 5:
            receipts.push_back(receipt(document));
            break;
        case 6:
            // Drops 1 to all of the receipts from the front: with five there, 1 + position() is 1
            // to 5.
            if (!receipts.empty())
                receipts.erase(receipts.begin(), receipts.begin() + std::ptrdiff_t(1 + position(receipts)));
            break;
        case 7:
            operations.insert(operations.begin() + std::ptrdiff_t(position(operations, 1)), operation());
            break;
        default:
            if (!operations.empty()) {
                WorkspaceMigrationOperation& changed = operations[position(operations)];
                // Either a wholly new operation, with new IDs, takes this place, or one at a newly
                // drawn place is removed.
                if (below(2) == 0)
                    changed = operation();
                else
                    operations.erase(operations.begin() + std::ptrdiff_t(position(operations)));
            }
            break;
        }
    }

    std::mt19937 random_;
    // Starts well above the numbers that CatalogSamples.h gives to uuid(), such as 40 to 43 and
    // 91, so new IDs don't meet those.
    int next_ = 1000;
};

} // namespace sorvan::samples
