#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace sorvan::platform {

// The system's preferred languages, most preferred first, as language tags ("zh-Hans-CN",
// "en-US", "fr_CA"); read afresh on every call.
class PreferredLanguages {
public:
    virtual ~PreferredLanguages() = default;
    virtual QStringList preferredLanguages() const = 0;
};

// The languages of the user's system locale.
class SystemPreferredLanguages final : public PreferredLanguages {
public:
    QStringList preferredLanguages() const override;
};

// A list that tests set; announcing the change (`currentLocaleDidChangeNotification`) is up
// to the test, as the system announces its own changes.
class InMemoryPreferredLanguages final : public PreferredLanguages {
public:
    explicit InMemoryPreferredLanguages(QStringList languages = {}) : languages_(std::move(languages)) {}

    QStringList preferredLanguages() const override;
    void setPreferredLanguages(QStringList languages);

private:
    mutable std::mutex mutex_;
    QStringList languages_;
};

} // namespace sorvan::platform
