#pragma once

#include "foundation/JsonCodec.h"
#include "foundation/VirtualLoop.h"
#include "overview/monitor/WindowNotificationMonitor.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sorvan {
// For test failures: "AXMoved of 41 (com.example.notes) window 7".
void PrintTo(const WindowNotificationEvent& event, std::ostream* os);
} // namespace sorvan

namespace sorvan::test {

// A monitor over a fresh simulated desktop on which this program and one application,
// "com.example.notes" with one window, run. Its events are recorded; its log goes to a
// temporary folder; notifications run when the test runs the loop.
class MonitorTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;

    WindowNotificationMonitor& monitor() { return *monitor_; }
    void destroyMonitor() { monitor_.reset(); }
    LiveProcessIdentity identity(const sim::SimProcess& process) const;

    // Every record of the log file, in order.
    std::vector<json::Value> records() const;
    // Records as "record" or "record:notification", from the given one on.
    QStringList recordNames(std::size_t from = 0) const;
    std::vector<json::Value> recordsNamed(const QString& name) const;

    VirtualLoop loop_;
    QTemporaryDir folder_;
    sim::SimProcess self_;
    sim::SimProcess notes_;
    sim::SimWindow window_;
    std::vector<WindowNotificationEvent> events_;

private:
    std::unique_ptr<WindowNotificationMonitor> monitor_;
};

} // namespace sorvan::test
