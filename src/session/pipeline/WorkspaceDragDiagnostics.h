#pragma once

#include "foundation/Clock.h"
#include "session/pipeline/WorkspaceDragEvent.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "system/windows/records/WorkspaceMoveObservation.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sorvan {

// Why a drag trace ends.
enum class WorkspaceDragCloseReason {
    nextDrag,    // the next live whole-Scene drag began
    settled,     // the input ended and no layout is pending after a full layout pass
    moveFailed,  // the restore after a failed live move ended
    cancelled,   // the current operation was cancelled
    drained,     // live moves were quiesced with a layout still pending
};

// "next-drag", "settled", "move-failed", "cancelled", "drained".
QString rawValue(WorkspaceDragCloseReason reason);

// The timing trace of one drag: named samples (milliseconds, or points for the position
// error) from every stage, counts of the loop state stages ran in, and key=value lines on
// "WorkspaceDragTiming": one at the start, one per slow input event, and reports, made at
// most every 0.5 s while the trace is open and once more when it closes. It changes nothing
// in the drag. Main thread only; events carry it across the live move queue untouched.
class WorkspaceDragDiagnostics : public std::enable_shared_from_this<WorkspaceDragDiagnostics> {
public:
    // Samples of one name.
    struct Metric {
        std::int64_t count = 0;
        double total = 0;
        double maximum = 0;

        // "name{n=3,avg=2.17,max=3.50}".
        QString summary(QStringView name) const;

        friend bool operator==(const Metric&, const Metric&) = default;
    };

    // Writes the begin line; `windows` (those attached when the drag began) is only logged.
    static std::shared_ptr<WorkspaceDragDiagnostics> create(std::int64_t windows, std::shared_ptr<const Clock> clock,
                                                            std::shared_ptr<const WorkspaceRunLoopMode> runLoopMode);

    WorkspaceDragDiagnostics(const WorkspaceDragDiagnostics&) = delete;
    WorkspaceDragDiagnostics& operator=(const WorkspaceDragDiagnostics&) = delete;

    // A new UUID's text, upper case.
    const QString& id() const { return id_; }
    double startedAt() const { return startedAt_; }
    double lastReportAt() const { return lastReportAt_; }
    // Input events recorded, closed or not.
    std::int64_t sequence() const { return sequence_; }
    bool isFinished() const { return finished_; }
    const std::map<QString, Metric, std::less<>>& metrics() const { return metrics_; }
    // Per "label:mode".
    const std::map<QString, std::int64_t, std::less<>>& runLoopModes() const { return runLoopModes_; }

    // What the session keeps on the trace and the reports show.
    bool inputEnded = false;              // the drag's ended event has been handled
    std::int64_t coalesced = 0;           // layout and live move requests replaced before they ran
    std::int64_t completed = 0;           // layout passes and live move results handled
    std::int64_t producerCompleted = 0;   // the live move queue's, as the latest result carried it
    std::int64_t uiCoalesced = 0;         // likewise

    // Adds a sample unless the trace is closed.
    void record(QStringView name, double value);
    // Counts the current loop state under `label` unless the trace is closed.
    void noteRunLoopMode(QStringView label);
    // One input event, handed to the session at `receivedAt`: counted even after the close, a
    // delivery of 33 ms or more logged even then.
    WorkspaceDragEvent recordInputDelivery(double timestamp, double receivedAt);

    // Reports "progress" when the trace is open and 0.5 s have passed since the last report;
    // the trace stays open. Whether it reported.
    bool reportProgress();
    // Reports with the reason and closes the trace, in one step so that no closing report
    // leaves it open; nothing once closed. Whether it closed.
    bool close(WorkspaceDragCloseReason reason);

private:
    WorkspaceDragDiagnostics(std::shared_ptr<const Clock> clock, std::shared_ptr<const WorkspaceRunLoopMode> runLoopMode);

    // The summary line and the metrics six to a line; the time of the report is kept.
    void finish(const QString& reason);

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<const WorkspaceRunLoopMode> runLoopMode_;
    QString id_;
    double startedAt_ = 0;
    double lastReportAt_ = 0;
    std::int64_t sequence_ = 0;
    bool finished_ = false;
    std::optional<double> previousEventTime_;
    std::map<QString, Metric, std::less<>> metrics_;
    std::map<QString, std::int64_t, std::less<>> runLoopModes_;
};

// One window of a batch move as text, for the session's slow-access line:
// "app=<bundle> pid=<pid> token=<token> resolve_ms=…".
QString timingSummary(const WorkspaceMoveTiming& timing);

} // namespace sorvan
