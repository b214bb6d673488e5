#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsUserDefaults.h"

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace sorvan::platform {
namespace {

struct Store {
    const char* name;
    std::function<std::shared_ptr<UserDefaults>(std::shared_ptr<NotificationCenter>, const QString& directory)> make;
};

class UserDefaultsTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        defaults = GetParam().make(center, directory.path());
        token = center->addObserver(UserDefaults::didChangeNotification, nullptr, [this](const Notification& notification) {
            ++changes;
            EXPECT_EQ(notification.object, defaults.get());
        });
    }
    int announcedChanges()
    {
        mainLoop.restart();
        mainLoop.run();
        return std::exchange(changes, 0);
    }

    asio::io_context mainLoop;
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>(mainLoop.get_executor());
    QTemporaryDir directory;
    std::shared_ptr<UserDefaults> defaults;
    ObservationToken token;
    int changes = 0;
};

TEST_P(UserDefaultsTest, StoresReadsAndRemovesAnnouncingEveryWrite)
{
    EXPECT_FALSE(defaults->string(QStringLiteral("appLanguage")).has_value());

    defaults->set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    EXPECT_EQ(defaults->string(QStringLiteral("appLanguage")), QStringLiteral("fr"));
    EXPECT_EQ(announcedChanges(), 1);

    defaults->set(QStringLiteral("appLanguage"), QStringLiteral("中文"));
    EXPECT_EQ(defaults->string(QStringLiteral("appLanguage")), QStringLiteral("中文"));
    EXPECT_EQ(announcedChanges(), 1);

    defaults->remove(QStringLiteral("appLanguage"));
    EXPECT_FALSE(defaults->string(QStringLiteral("appLanguage")).has_value());
    EXPECT_FALSE(defaults->object(QStringLiteral("appLanguage")).has_value());
    EXPECT_EQ(announcedChanges(), 1);
}

TEST_P(UserDefaultsTest, ANumberReadsAsTextAndAListAsNoText)
{
    defaults->set(QStringLiteral("number"), 42);
    defaults->set(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(defaults->string(QStringLiteral("number")), QStringLiteral("42"));
    EXPECT_FALSE(defaults->string(QStringLiteral("list")).has_value());
    EXPECT_TRUE(defaults->object(QStringLiteral("list")).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UserDefaultsTest,
    ::testing::Values(Store{"InMemory",
                            [](std::shared_ptr<NotificationCenter> center, const QString&) {
                                return std::make_shared<InMemoryUserDefaults>(std::move(center));
                            }},
                      Store{"Settings",
                            [](std::shared_ptr<NotificationCenter> center, const QString& directory) {
                                return std::make_shared<SettingsUserDefaults>(std::move(center),
                                                                              directory + QStringLiteral("/defaults.ini"));
                            }}),
    [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

TEST(SettingsUserDefaults, AChoiceSurvivesIntoTheNextRun)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    SettingsUserDefaults(nullptr, file).set(QStringLiteral("appLanguage"), QStringLiteral("zh-Hant"));
    EXPECT_EQ(SettingsUserDefaults(nullptr, file).string(QStringLiteral("appLanguage")), QStringLiteral("zh-Hant"));
}

} // namespace
} // namespace sorvan::platform
