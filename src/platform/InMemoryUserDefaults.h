#pragma once

#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <mutex>

namespace sorvan::platform {

// User defaults that live only as long as the object: for tests and for processes that
// must not touch the user's stored preferences.
class InMemoryUserDefaults final : public UserDefaults {
public:
    explicit InMemoryUserDefaults(std::shared_ptr<NotificationCenter> center = nullptr,
                                  QVariantMap initialValues = {});

protected:
    std::optional<QVariant> read(const QString& key) const override;
    void write(const QString& key, const QVariant& value) override;
    void erase(const QString& key) override;

private:
    mutable std::mutex mutex_;
    QVariantMap values_;
};

} // namespace sorvan::platform
