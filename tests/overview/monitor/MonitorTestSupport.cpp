/*
 * Builds the desktop, the applications and the monitor that the monitor tests share, and reads
 * back what the monitor logged. SetUp launches the processes before it creates the monitor, which
 * is given this program's pid and a log path in the temporary folder. The record readers parse
 * that file anew on each call, so they show what has been written by then.
 */
#include "MonitorTestSupport.h"

#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

#include <QFile>

namespace sorvan {
// Lives in the namespace of WindowNotificationEvent, where GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const WindowNotificationEvent& event, std::ostream* os)
{
    *os << event.name.toStdString() << " of " << event.process.processIdentifier << " ("
        << event.process.applicationBundleIdentifier.toStdString() << ") window "
        << (event.windowID ? std::to_string(*event.windowID) : std::string("none"));
}
} // namespace sorvan

namespace sorvan::test {

namespace {
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);
}

void MonitorTest::SetUp()
{
    SimDesktopTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // Time spent blocked on a hanging application then advances the clock that the monitor is
    // given below.
    sim().passBlockedTimeOn(loop_.clock());
    self_ = sim().launchApp(QStringLiteral("com.example.sorvan"));
    notes_ = sim().launchApp(QStringLiteral("com.example.notes"));
    window_ = sim().openWindow(notes_, {{100, 100}, {400, 300}});
    monitor_ = std::make_unique<WindowNotificationMonitor>(
        MainExecutor(loop_.executor()), loop_.clock(),
        WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system()), self_.pid,
        folder_.filePath(QStringLiteral("Logs/Sorvan/window-notifications.jsonl")));
    monitor_->setOnEvent([this](const WindowNotificationEvent& event) { events_.push_back(event); });
}

LiveProcessIdentity MonitorTest::identity(const sim::SimProcess& process) const
{
    return {process.bundleIdentifier, process.pid, process.launchDate};
}

std::vector<json::Value> MonitorTest::records() const
{
    std::vector<json::Value> lines;
    QFile file(folder_.filePath(QStringLiteral("Logs/Sorvan/window-notifications.jsonl")));
    // A log that cannot be opened, such as one not written yet, counts as empty.
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The piece after the last line break is empty and is no record.
        if (!line.isEmpty()) {
            lines.push_back(json::parse(line));
        }
    }
    return lines;
}

QStringList MonitorTest::recordNames(std::size_t from) const
{
    QStringList names;
    const std::vector<json::Value> all = records();
    for (std::size_t i = from; i < all.size(); ++i) {
        QString name = QString::fromStdString(all[i].at("record").get<std::string>());
        // An inventory record has no notification and stays plain, while a registration becomes,
        // for example, registration:AXWindowCreated.
        if (all[i].contains("notification")) {
            name += QLatin1Char(':') + QString::fromStdString(all[i].at("notification").get<std::string>());
        }
        names << name;
    }
    return names;
}

std::vector<json::Value> MonitorTest::recordsNamed(const QString& name) const
{
    std::vector<json::Value> found;
    for (const json::Value& record : records()) {
        if (record.at("record").get<std::string>() == name.toStdString()) {
            found.push_back(record);
        }
    }
    return found;
}

} // namespace sorvan::test
