/*
 * Gives repository tests a temporary catalog directory, a virtual loop to run tasks on, and a
 * storage whose saves can be made to fail. A test may put bytes in place with writeFile(), opens a
 * repository with open() or openFailing(), and passes the tasks it returns to run() or
 * expectRefused(). The failure switch and save counter are shared pointers, so the test can still
 * reach them once the storage belongs to the repository.
 */
#pragma once

#include "CatalogSamples.h"

#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sorvan::samples {

// The JSON file storage whose saves can be made to fail, as a full disk would, and which
// counts the saves that reached the file.
class FailingStorage final : public WorkspaceRepositoryStorage {
public:
    // failSaves must not be null, since every save reads it; saves may be null, and then nothing
    // is counted.
    FailingStorage(QUrl directory, std::shared_ptr<bool> failSaves, std::shared_ptr<int> saves = {})
        : inner_(std::move(directory)), failSaves_(std::move(failSaves)), saves_(std::move(saves))
    {
    }

    QUrl fileURL() const override { return inner_.fileURL(); }
    std::optional<QByteArray> load() const override { return inner_.load(); }
    void acceptLoaded() override { inner_.acceptLoaded(); }
    void save(const QByteArray& bytes) override
    {
        // Thrown before the inner storage is called, so the file stays untouched. Loads and change
        // checks still work while saves fail.
        if (*failSaves_)
            throw WorkspaceFileError(WorkspaceFileError::Kind::writeOutOfSpace, fileURL().toLocalFile(),
                                     QStringLiteral("No space left on device"));
        inner_.save(bytes);
        // Reached only when the inner save did not throw, so a real write error isn't counted
        // either.
        if (saves_)
            ++*saves_;
    }
    bool changedSinceLastAccess() const override { return inner_.changedSinceLastAccess(); }

private:
    JSONWorkspaceRepositoryStorage inner_;
    std::shared_ptr<bool> failSaves_;
    std::shared_ptr<int> saves_;
};

// A workspace directory that does not exist yet, inside a temporary folder.
class RepositoryTest : public ::testing::Test {
protected:
    QUrl directory() const { return QUrl::fromLocalFile(temp_.filePath(QStringLiteral("data/Sorvan"))); }
    // Must name the file that the JSON storage uses inside directory(), or readFile() and
    // writeFile() would work on another one.
    QString filePath() const { return temp_.filePath(QStringLiteral("data/Sorvan/workspaces-v2.json")); }

    // A failed ASSERT returns from this helper only; the calling test runs on, marked as failed.
    void writeFile(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(directory().toLocalFile()));
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Empty bytes stand for a missing file as well as an empty one.
    QByteArray readFile() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray encoded(const WorkspaceCatalogDocument& document)
    {
        return WorkspaceRepository::encode(document.toJson());
    }

    // Opening again on the same directory with another `run` acts as a later run of the program.
    // Saves made through this repository don't change *saves_.
    std::shared_ptr<WorkspaceRepository> open(QUuid run = thisRun())
    {
        return std::make_shared<WorkspaceRepository>(loop_.executor(), directory(), validator_, run);
    }

    // Saves fail while *failSaves_ is set; every save that reached the file adds 1 to *saves_.
    std::shared_ptr<WorkspaceRepository> openFailing(QUuid run = thisRun())
    {
        return std::make_shared<WorkspaceRepository>(
            loop_.executor(), std::make_unique<FailingStorage>(directory(), failSaves_, saves_), validator_, run);
    }

    template <class T>
    T run(Task<T> task)
    {
        return loop_.runTask(std::move(task));
    }

    // Runs a call that must fail with `expected` and leave the file as it was.
    template <class T>
    void expectRefused(Task<T> task, const WorkspaceRepositoryError& expected)
    {
        // The counter shows a save that wrote the same bytes again, which comparing the file's
        // contents would miss. It counts only for a repository from openFailing().
        const int saves = *saves_;
        const QByteArray file = readFile();
        try {
            run(std::move(task));
            ADD_FAILURE() << "succeeded, expected " << L10n::localizedDescription(expected).toStdString();
        } catch (const WorkspaceRepositoryError& error) {
            // Exceptions of other types are not caught here and leave the helper, skipping the
            // checks below.
            EXPECT_EQ(error, expected) << L10n::localizedDescription(error).toStdString();
        }
        EXPECT_EQ(*saves_, saves);
        EXPECT_EQ(readFile(), file);
    }

    VirtualLoop& loop() { return loop_; }

    std::shared_ptr<bool> failSaves_ = std::make_shared<bool>(false);
    std::shared_ptr<int> saves_ = std::make_shared<int>(0);

private:
    // Declared before the loop, so it is destroyed after it and the folder outlives the loop.
    QTemporaryDir temp_;
    VirtualLoop loop_;
    std::shared_ptr<const ReopenDescriptorValidating> validator_ = std::make_shared<FakeDescriptorValidator>();
};

} // namespace sorvan::samples
