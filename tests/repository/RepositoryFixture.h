#pragma once

#include "CatalogSamples.h"

#include "foundation/VirtualLoop.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sorvan::samples {

// The JSON file storage whose saves can be made to fail, as a full disk would.
class FailingStorage final : public WorkspaceRepositoryStorage {
public:
    FailingStorage(QUrl directory, std::shared_ptr<bool> failSaves)
        : m_inner(std::move(directory)), m_failSaves(std::move(failSaves))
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
    }

private:
    JSONWorkspaceRepositoryStorage m_inner;
    std::shared_ptr<bool> m_failSaves;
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

    std::shared_ptr<WorkspaceRepository> open()
    {
        return std::make_shared<WorkspaceRepository>(m_loop.executor(), directory(), m_validator, thisRun());
    }

    std::shared_ptr<WorkspaceRepository> openFailing()
    {
        return std::make_shared<WorkspaceRepository>(
            m_loop.executor(), std::make_unique<FailingStorage>(directory(), m_failSaves), m_validator, thisRun());
    }

    template <class T>
    T run(Task<T> task)
    {
        return m_loop.runTask(std::move(task));
    }

    std::shared_ptr<bool> m_failSaves = std::make_shared<bool>(false);

private:
    QTemporaryDir m_temp;
    VirtualLoop m_loop;
    std::shared_ptr<const ReopenDescriptorValidating> m_validator = std::make_shared<FakeDescriptorValidator>();
};

} // namespace sorvan::samples
