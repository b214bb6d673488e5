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
    FailingStorage(QUrl directory, std::shared_ptr<bool> failSaves, std::shared_ptr<int> saves = {})
        : m_inner(std::move(directory)), m_failSaves(std::move(failSaves)), m_saves(std::move(saves))
    {
    }

    QUrl fileURL() const override { return m_inner.fileURL(); }
    std::optional<QByteArray> load() const override { return m_inner.load(); }
    void save(const QByteArray& bytes) override
    {
        if (*m_failSaves)
            throw WorkspaceFileError(WorkspaceFileError::Kind::writeOutOfSpace, fileURL().toLocalFile(),
                                     QStringLiteral("No space left on device"));
        m_inner.save(bytes);
        if (m_saves)
            ++*m_saves;
    }

private:
    JSONWorkspaceRepositoryStorage m_inner;
    std::shared_ptr<bool> m_failSaves;
    std::shared_ptr<int> m_saves;
};

// A workspace directory that does not exist yet, inside a temporary folder.
class RepositoryTest : public ::testing::Test {
protected:
    QUrl directory() const { return QUrl::fromLocalFile(m_temp.filePath(QStringLiteral("data/Sorvan"))); }
    QString filePath() const { return m_temp.filePath(QStringLiteral("data/Sorvan/workspaces-v2.json")); }

    void writeFile(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(directory().toLocalFile()));
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readFile() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray encoded(const WorkspaceCatalogDocument& document)
    {
        return WorkspaceRepository::encode(document.toJson());
    }

    std::shared_ptr<WorkspaceRepository> open(QUuid run = thisRun())
    {
        return std::make_shared<WorkspaceRepository>(m_loop.executor(), directory(), m_validator, run);
    }

    // Saves fail while *m_failSaves is set; every save that reached the file adds 1 to *m_saves.
    std::shared_ptr<WorkspaceRepository> openFailing(QUuid run = thisRun())
    {
        return std::make_shared<WorkspaceRepository>(
            m_loop.executor(), std::make_unique<FailingStorage>(directory(), m_failSaves, m_saves), m_validator, run);
    }

    template <class T>
    T run(Task<T> task)
    {
        return m_loop.runTask(std::move(task));
    }

    // Runs a call that must fail with `expected` and leave the file as it was.
    template <class T>
    void expectRefused(Task<T> task, const WorkspaceRepositoryError& expected)
    {
        const int saves = *m_saves;
        const QByteArray file = readFile();
        try {
            run(std::move(task));
            ADD_FAILURE() << "succeeded, expected " << L10n::localizedDescription(expected).toStdString();
        } catch (const WorkspaceRepositoryError& error) {
            EXPECT_EQ(error, expected) << L10n::localizedDescription(error).toStdString();
        }
        EXPECT_EQ(*m_saves, saves);
        EXPECT_EQ(readFile(), file);
    }

    VirtualLoop& loop() { return m_loop; }

    std::shared_ptr<bool> m_failSaves = std::make_shared<bool>(false);
    std::shared_ptr<int> m_saves = std::make_shared<int>(0);

private:
    QTemporaryDir m_temp;
    VirtualLoop m_loop;
    std::shared_ptr<const ReopenDescriptorValidating> m_validator = std::make_shared<FakeDescriptorValidator>();
};

} // namespace sorvan::samples
