/*
 * Gathers timing samples for one drag and writes them to the log as key=value lines. create logs
 * the begin line; recordInputDelivery numbers each input event and feeds record and
 * noteRunLoopMode, which add to the two maps. reportProgress and close both report through finish,
 * and nothing is reset between reports, so each one covers the drag from its start. After close,
 * samples and loop states are dropped while input events are still numbered.
 */
#include "session/pipeline/WorkspaceDragDiagnostics.h"

#include "foundation/Log.h"

#include <QStringList>
#include <QUuid>

namespace sorvan {

namespace {

// A delivery this late (in ms) gets a line of its own.
constexpr double slowInputMilliseconds = 33.0;
// Progress reports are at least this far apart (seconds).
constexpr double progressInterval = 0.5;
// Metric texts per metrics line.
constexpr qsizetype metricsPerLine = 6;

} // namespace

// The switch has no default, so compilers can warn about a reason added without a text. "unknown"
// is reached only by a value outside the enumeration.
QString rawValue(WorkspaceDragCloseReason reason)
{
    switch (reason) {
    case WorkspaceDragCloseReason::nextDrag:
        return QStringLiteral("next-drag");
    case WorkspaceDragCloseReason::settled:
        return QStringLiteral("settled");
    case WorkspaceDragCloseReason::moveFailed:
        return QStringLiteral("move-failed");
    case WorkspaceDragCloseReason::cancelled:
        return QStringLiteral("cancelled");
    case WorkspaceDragCloseReason::drained:
        return QStringLiteral("drained");
    }
    return QStringLiteral("unknown");
}

QString WorkspaceDragDiagnostics::Metric::summary(QStringView name) const
{
    // No sample makes no metric; a zero count still must not divide.
    const double average = count > 0 ? total / static_cast<double>(count) : 0;
    // Samples of 1, 2 and 3.5 total 6.5 over a count of 3, which gives "{n=3,avg=2.17,max=3.50}"
    // after the name.
    return name.toString() + QStringLiteral("{n=") + QString::number(count) + u','
           + QString::asprintf("avg=%.2f,max=%.2f}", average, maximum);
}

WorkspaceDragDiagnostics::WorkspaceDragDiagnostics(std::shared_ptr<const Clock> clock,
                                                   std::shared_ptr<const WorkspaceRunLoopMode> runLoopMode)
    : clock_(std::move(clock)), runLoopMode_(std::move(runLoopMode)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
    startedAt_ = clock_->uptime();
    // Starting the report time here holds the first progress report back until a full interval
    // after the beginning.
    lastReportAt_ = clock_->uptime();
}

std::shared_ptr<WorkspaceDragDiagnostics> WorkspaceDragDiagnostics::create(
    std::int64_t windows, std::shared_ptr<const Clock> clock, std::shared_ptr<const WorkspaceRunLoopMode> runLoopMode)
{
    // The constructor is private and so out of std::make_shared's reach. The trace must be owned
    // by a shared_ptr, because recordInputDelivery calls shared_from_this.
    std::shared_ptr<WorkspaceDragDiagnostics> trace(
        new WorkspaceDragDiagnostics(std::move(clock), std::move(runLoopMode)));
    logNotice(lcWorkspaceDragTiming(), "drag-timing begin version=5 trace=%1 windows=%2 uptime=%3", trace->id_, windows,
              trace->startedAt_);
    return trace;
}

void WorkspaceDragDiagnostics::record(QStringView name, double value)
{
    if (finished_)
        return;
    // The map's transparent comparison looks the name up as a view; a QString is made only for the
    // first sample of a name.
    auto entry = metrics_.find(name);
    if (entry == metrics_.end())
        entry = metrics_.emplace(name.toString(), Metric{}).first;
    Metric& metric = entry->second;
    metric.count += 1;
    metric.total += value;
    // The maximum starts at 0, so negative samples leave it there. The negated test also lets a
    // NaN sample in, and the next sample then replaces it.
    if (!(value < metric.maximum))
        metric.maximum = value;
}

void WorkspaceDragDiagnostics::noteRunLoopMode(QStringView label)
{
    if (finished_)
        return;
    runLoopModes_[label.toString() + u':' + runLoopMode_->current()] += 1;
}

WorkspaceDragEvent WorkspaceDragDiagnostics::recordInputDelivery(double timestamp, double receivedAt)
{
    // Raised before the calls that do nothing on a closed trace, so late events still get numbers
    // of their own.
    sequence_ += 1;
    noteRunLoopMode(u"input");
    // Both times are in seconds: an event stamped 10.000 and received at 10.040 was delivered in
    // 40 ms, which is logged as slow.
    const double delivery = (receivedAt - timestamp) * 1000;
    record(u"input_delivery_ms", delivery);
    if (delivery >= slowInputMilliseconds) {
        logNotice(lcWorkspaceDragTiming(),
                  "drag-timing slow-input trace=%1 seq=%2 delivery_ms=%3 event_uptime=%4 received_uptime=%5", id_,
                  sequence_, delivery, timestamp, receivedAt);
    }
    // The first event has no predecessor, so five events on an open trace give four intervals.
    if (previousEventTime_)
        record(u"input_event_interval_ms", (timestamp - *previousEventTime_) * 1000);
    previousEventTime_ = timestamp;
    return WorkspaceDragEvent{shared_from_this(), sequence_, timestamp, receivedAt};
}

bool WorkspaceDragDiagnostics::reportProgress()
{
    if (finished_ || !(clock_->uptime() - lastReportAt_ >= progressInterval))
        return false;
    finish(QStringLiteral("progress"));
    return true;
}

bool WorkspaceDragDiagnostics::close(WorkspaceDragCloseReason reason)
{
    if (finished_)
        return false;
    // The first close wins: a later call finds the flag set, returns false and logs nothing, so
    // the reason already reported stands.
    finish(rawValue(reason));
    finished_ = true;
    return true;
}

void WorkspaceDragDiagnostics::finish(const QString& reason)
{
    const double now = clock_->uptime();
    QStringList metricTexts;
    // The map iterates in name order, so metrics appear in the same order in each report.
    for (const auto& [name, metric] : metrics_)
        metricTexts.append(metric.summary(name));
    QStringList modes;
    for (const auto& [key, count] : runLoopModes_)
        modes.append(key + u'=' + QString::number(count));
    logNotice(lcWorkspaceDragTiming(),
              "drag-timing summary trace=%1 reason=%2 elapsed_ms=%3 events=%4 completed=%5 coalesced=%6 "
              "producer_completed=%7 ui_coalesced=%8 modes=[%9]",
              id_, reason, (now - startedAt_) * 1000, sequence_, completed, coalesced, producerCompleted, uiCoalesced,
              modes.join(u' '));
    // Thirteen metrics make three lines, of six, six and one, since mid stops at the end of the
    // list. Without metrics no such line is written.
    for (qsizetype first = 0; first < metricTexts.size(); first += metricsPerLine) {
        logNotice(lcWorkspaceDragTiming(), "drag-timing metrics trace=%1 reason=%2 values=[%3]", id_, reason,
                  metricTexts.mid(first, metricsPerLine).join(u' '));
    }
    // The clock is read again instead of reusing now, so time spent writing these lines does not
    // count toward the next progress interval.
    lastReportAt_ = clock_->uptime();
}

// Durations are in milliseconds and the position error in points, with two decimals each; the
// token is the window's windowID.
QString timingSummary(const WorkspaceMoveTiming& timing)
{
    return QStringLiteral("app=") + timing.id.application.rawValue + QStringLiteral(" pid=")
           + QString::number(timing.id.pid) + QStringLiteral(" token=") + QString::number(timing.id.windowID) + u' '
           + QString::asprintf("resolve_ms=%.2f write_ms=%.2f read_ms=%.2f ax_error_pt=%.2f", timing.resolveMilliseconds,
                               timing.writeMilliseconds, timing.readMilliseconds, timing.positionError);
}

} // namespace sorvan
