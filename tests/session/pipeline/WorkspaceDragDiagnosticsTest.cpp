/*
 * Drives a drag trace on a virtual clock and compares what it leaves behind in three forms:
 * captured log lines, metric summaries and run loop mode counts. Each table case acts on a new
 * fixture through a function, and one test body then compares all three forms exactly, so an extra
 * line or sample fails the case as surely as a missing one. Time moves when a case advances the
 * clock, which makes elapsed times and report intervals exact. The tests after the table check the
 * metric arithmetic, the trace identifier, the mode seen from another thread and the text of a
 * move's timing.
 */
#include "foundation/LogCapture.h"
#include "foundation/VirtualClock.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

namespace sorvan {
namespace {

using std::chrono::milliseconds;

// A trace on a virtual clock, its lines captured with the trace identifier written as "T".
class DragTrace {
public:
    // Members are built in the order of their declaration, not of this list: the capture and the
    // context come before the mode, and the clock and the mode before the trace that takes them.
    // The 2 comes back as windows=2 in the begin line.
    DragTrace()
        : clock(std::make_shared<VirtualClock>()),
          mode(std::make_shared<WorkspaceRunLoopMode>(MainExecutor(context.get_executor()))),
          trace(WorkspaceDragDiagnostics::create(2, clock, mode))
    {
    }

    // The clock takes a point in time, not a step, so the step is added to what has already
    // elapsed.
    void advance(milliseconds by) { clock->advanceTo(clock->elapsed() + by); }

    // The identifier differs from trace to trace, so it is replaced by "T" to let the expected
    // lines be constants.
    QStringList lines() const { return capture.texts(lcWorkspaceDragTiming()).replaceInStrings(trace->id(), "T"); }

    // Joins the summaries in the order in which the trace hands out its metrics, so the expected
    // strings check that order too. A trace without samples gives an empty string.
    QString metrics() const
    {
        QStringList texts;
        for (const auto& [name, metric] : trace->metrics())
            texts.append(metric.summary(name));
        return texts.join(u' ');
    }

    // Writes key=count pairs parted by spaces, the same form the summary line has between the
    // brackets of modes=[...], so a case can use one text for both.
    QString modes() const
    {
        QStringList texts;
        for (const auto& [key, count] : trace->runLoopModes())
            texts.append(key + u'=' + QString::number(count));
        return texts.join(u' ');
    }

    LogCapture capture;  // first, so that it sees the begin line
    // Declared ahead of the mode, whose executor comes from it, so that it is built before the
    // mode and destroyed after it.
    asio::io_context context;
    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<WorkspaceRunLoopMode> mode;
    std::shared_ptr<WorkspaceDragDiagnostics> trace;
};

// The virtual clock starts at an uptime of 1000 seconds, so an advance of one second in total
// reads as 1001.0. Each case expects this line first, since creating the trace writes it.
const QString begin = QStringLiteral("drag-timing begin version=5 trace=T windows=2 uptime=1000.000000");

// All four texts go into one arg call, which fills the places in a single pass. In a chain of
// calls, a percent sign and digit inside an earlier text could be taken for a place.
QString summary(const char* reason, const char* elapsed, const char* counts, const char* modes)
{
    return QStringLiteral("drag-timing summary trace=T reason=%1 elapsed_ms=%2 %3 modes=[%4]")
        .arg(QLatin1String(reason), QLatin1String(elapsed), QLatin1String(counts), QLatin1String(modes));
}

const char* const noCounts = "events=0 completed=0 coalesced=0 producer_completed=0 ui_coalesced=0";

// The function runs first and may hold expectations of its own on return values. The other fields
// are compared after it returns, with the whole log from the begin line on.
struct TraceCase {
    const char* name;
    std::function<void(DragTrace&)> act;
    QStringList lines;
    QString metrics;
    QString modes;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragTiming : public ::testing::TestWithParam<TraceCase> {};

TEST_P(DragTiming, KeepsSamplesAndWritesLines)
{
    const TraceCase& c = GetParam();
    DragTrace t;
    c.act(t);
    EXPECT_EQ(t.lines(), c.lines);
    EXPECT_EQ(t.metrics(), c.metrics);
    EXPECT_EQ(t.modes(), c.modes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DragTiming,
    ::testing::Values(
        TraceCase{"ClosedTraceTakesNoMoreSamples",
                  [](DragTrace& t) {
                      // This sample and mode note come before the close and are kept. The 9 and
                      // the second note come after it, so the maximum stays 1.00 and the mode
                      // count stays 1.
                      t.trace->record(u"layout_pass_ms", 1);
                      t.trace->noteRunLoopMode(u"full-layout");
                      t.advance(milliseconds(20));
                      EXPECT_TRUE(t.trace->close(WorkspaceDragCloseReason::cancelled));
                      t.trace->record(u"layout_pass_ms", 9);
                      t.trace->noteRunLoopMode(u"full-layout");
                      // 600 ms is more than the half second between progress reports, so the
                      // refusal below comes from the close and not from the interval.
                      t.advance(milliseconds(600));
                      // Neither a second close nor a progress report writes anything.
                      EXPECT_FALSE(t.trace->close(WorkspaceDragCloseReason::settled));
                      EXPECT_FALSE(t.trace->reportProgress());
                      EXPECT_TRUE(t.trace->isFinished());
                  },
                  {begin, summary("cancelled", "20.000000", noCounts, "full-layout:default=1"),
                   "drag-timing metrics trace=T reason=cancelled values=[layout_pass_ms{n=1,avg=1.00,max=1.00}]"},
                  "layout_pass_ms{n=1,avg=1.00,max=1.00}", "full-layout:default=1"},
        TraceCase{"FirstEventHasNoInterval",
                  [](DragTrace& t) {
                      // Delivery time is receipt minus event: 1000.010 - 1000.0 gives 10 ms. With
                      // no earlier event to measure from, no interval metric appears at all,
                      // rather than one of zero.
                      const WorkspaceDragEvent event = t.trace->recordInputDelivery(1000.0, 1000.010);
                      EXPECT_EQ(event, (WorkspaceDragEvent{t.trace, 1, 1000.0, 1000.010}));
                  },
                  {begin}, "input_delivery_ms{n=1,avg=10.00,max=10.00}", "input:default=1"},
        TraceCase{"SecondEventAddsTheInterval",
                  [](DragTrace& t) {
                      // The deliveries take 10 and 4 ms, which average 7. The interval runs
                      // between the event times, 1000.0 and 1000.016, and so is 16 ms; between the
                      // receipt times it would be 10.
                      t.trace->recordInputDelivery(1000.0, 1000.010);
                      const WorkspaceDragEvent event = t.trace->recordInputDelivery(1000.016, 1000.020);
                      EXPECT_EQ(event.sequence, 2);
                  },
                  {begin},
                  "input_delivery_ms{n=2,avg=7.00,max=10.00} input_event_interval_ms{n=1,avg=16.00,max=16.00}",
                  "input:default=2"},
        TraceCase{"EventsWhileTrackingCountUnderTracking",
                  [](DragTrace& t) {
                      // The mode is read at the moment of each note, so the switch back to default
                      // does not change the key under which the input was already counted.
                      t.mode->setTracking(true);
                      t.trace->recordInputDelivery(1000.0, 1000.0);
                      t.mode->setTracking(false);
                      t.trace->noteRunLoopMode(u"live-delivery");
                  },
                  {begin}, "input_delivery_ms{n=1,avg=0.00,max=0.00}", "input:tracking=1 live-delivery:default=1"},
        TraceCase{"DeliveryOf33MsIsSlow",
                  [](DragTrace& t) { t.trace->recordInputDelivery(0.125, 0.158); },
                  {begin, "drag-timing slow-input trace=T seq=1 delivery_ms=33.000000 event_uptime=0.125000 "
                          "received_uptime=0.158000"},
                  "input_delivery_ms{n=1,avg=33.00,max=33.00}", "input:default=1"},
        TraceCase{"DeliveryOf32Point99MsIsNot",
                  [](DragTrace& t) { t.trace->recordInputDelivery(0.125, 0.15799); }, {begin},
                  "input_delivery_ms{n=1,avg=32.99,max=32.99}", "input:default=1"},
        // The sequence goes on and a slow event is still told after the close.
        TraceCase{"ClosedTraceStillCountsAndLogsSlowInput",
                  [](DragTrace& t) {
                      // With no sample taken before the close, the summary is written without a
                      // metrics line after it. The late event gets its number and its slow-input
                      // line but adds to neither metrics nor modes.
                      t.trace->close(WorkspaceDragCloseReason::drained);
                      const WorkspaceDragEvent event = t.trace->recordInputDelivery(0.125, 0.158);
                      EXPECT_EQ(event.sequence, 1);
                  },
                  {begin, summary("drained", "0.000000", noCounts, ""),
                   "drag-timing slow-input trace=T seq=1 delivery_ms=33.000000 event_uptime=0.125000 "
                   "received_uptime=0.158000"},
                  "", ""},
        TraceCase{"ThirteenMetricsGoSixToALine",
                  [](DragTrace& t) {
                      // The number is padded to two digits so that the order of the names is the
                      // order of the numbers; unpadded, m10 would sort before m2. Thirteen names
                      // fill lines of six, six and one.
                      for (int i = 0; i < 13; ++i)
                          t.trace->record(QStringLiteral("m%1_ms").arg(i, 2, 10, QLatin1Char('0')), i);
                      // These fields are set directly on the trace and show up in the summary's
                      // counts. The events count stays 0 because no input was delivered.
                      t.trace->inputEnded = true;
                      t.trace->completed = 3;
                      t.trace->coalesced = 4;
                      t.trace->producerCompleted = 5;
                      t.trace->uiCoalesced = 1;
                      t.trace->close(WorkspaceDragCloseReason::settled);
                  },
                  {begin,
                   summary("settled", "0.000000",
                           "events=0 completed=3 coalesced=4 producer_completed=5 ui_coalesced=1", ""),
                   "drag-timing metrics trace=T reason=settled values=[m00_ms{n=1,avg=0.00,max=0.00} "
                   "m01_ms{n=1,avg=1.00,max=1.00} m02_ms{n=1,avg=2.00,max=2.00} m03_ms{n=1,avg=3.00,max=3.00} "
                   "m04_ms{n=1,avg=4.00,max=4.00} m05_ms{n=1,avg=5.00,max=5.00}]",
                   "drag-timing metrics trace=T reason=settled values=[m06_ms{n=1,avg=6.00,max=6.00} "
                   "m07_ms{n=1,avg=7.00,max=7.00} m08_ms{n=1,avg=8.00,max=8.00} m09_ms{n=1,avg=9.00,max=9.00} "
                   "m10_ms{n=1,avg=10.00,max=10.00} m11_ms{n=1,avg=11.00,max=11.00}]",
                   "drag-timing metrics trace=T reason=settled values=[m12_ms{n=1,avg=12.00,max=12.00}]"},
                  "m00_ms{n=1,avg=0.00,max=0.00} m01_ms{n=1,avg=1.00,max=1.00} m02_ms{n=1,avg=2.00,max=2.00} "
                  "m03_ms{n=1,avg=3.00,max=3.00} m04_ms{n=1,avg=4.00,max=4.00} m05_ms{n=1,avg=5.00,max=5.00} "
                  "m06_ms{n=1,avg=6.00,max=6.00} m07_ms{n=1,avg=7.00,max=7.00} m08_ms{n=1,avg=8.00,max=8.00} "
                  "m09_ms{n=1,avg=9.00,max=9.00} m10_ms{n=1,avg=10.00,max=10.00} m11_ms{n=1,avg=11.00,max=11.00} "
                  "m12_ms{n=1,avg=12.00,max=12.00}",
                  ""},
        TraceCase{"ModesAreSortedAndCounted",
                  [](DragTrace& t) {
                      t.trace->noteRunLoopMode(u"live-delivery");
                      t.trace->noteRunLoopMode(u"full-layout");
                      t.trace->noteRunLoopMode(u"live-delivery");
                      t.trace->close(WorkspaceDragCloseReason::moveFailed);
                  },
                  {begin, summary("move-failed", "0.000000", noCounts, "full-layout:default=1 live-delivery:default=2")},
                  "", "full-layout:default=1 live-delivery:default=2"},
        // Measured from the end of the last report, which the creation counts as.
        TraceCase{"ProgressReportsAreHalfASecondApart",
                  [](DragTrace& t) {
                      // With reports at 500 and 1000 ms, the attempts at 0, 499 and 999 ms are
                      // refused, the last because only 499 ms have passed since the first report.
                      // A report does not clear the samples: both metrics lines show the same n=1.
                      t.trace->record(u"surface_draw_ms", 2);
                      EXPECT_FALSE(t.trace->reportProgress());
                      t.advance(milliseconds(499));
                      EXPECT_FALSE(t.trace->reportProgress());
                      t.advance(milliseconds(1));
                      EXPECT_TRUE(t.trace->reportProgress());
                      t.advance(milliseconds(499));
                      EXPECT_FALSE(t.trace->reportProgress());
                      t.advance(milliseconds(1));
                      EXPECT_TRUE(t.trace->reportProgress());
                      EXPECT_FALSE(t.trace->isFinished());
                      EXPECT_DOUBLE_EQ(t.trace->lastReportAt(), 1001.0);
                  },
                  {begin, summary("progress", "500.000000", noCounts, ""),
                   "drag-timing metrics trace=T reason=progress values=[surface_draw_ms{n=1,avg=2.00,max=2.00}]",
                   summary("progress", "1000.000000", noCounts, ""),
                   "drag-timing metrics trace=T reason=progress values=[surface_draw_ms{n=1,avg=2.00,max=2.00}]"},
                  "surface_draw_ms{n=1,avg=2.00,max=2.00}", ""}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

TEST(DragTimingMetric, SummarisesCountAverageAndMaximum)
{
    // The sum 6.5 over 3 samples is 2.1666..., written as 2.17.
    DragTrace t;
    for (const double sample : {1.0, 2.0, 3.5})
        t.trace->record(u"layout_pass_ms", sample);
    EXPECT_EQ(t.metrics(), "layout_pass_ms{n=3,avg=2.17,max=3.50}");
}

TEST(DragTimingMetric, KeepsTheLargestSampleWhateverItsPlace)
{
    // The largest sample stands in the middle, so keeping the first or the last would fail. The
    // expected metric holds the count, the sum 4 + 9.25 + 1 = 14.25 and the maximum, all exact in
    // binary, so they can be compared for equality.
    DragTrace t;
    for (const double sample : {4.0, 9.25, 1.0})
        t.trace->record(u"main_resume_ms", sample);
    EXPECT_EQ(t.trace->metrics().at(QStringLiteral("main_resume_ms")), (WorkspaceDragDiagnostics::Metric{3, 14.25, 9.25}));
}

TEST(DragTimingTrace, IdentifiersAreUpperCaseUuidsOfTheirOwn)
{
    // Text that is no UUID parses to the null UUID, which the first check rules out. Comparing
    // with the upper-case form matters because QUuid itself writes lower case.
    DragTrace first;
    DragTrace second;
    EXPECT_FALSE(QUuid::fromString(first.trace->id()).isNull());
    EXPECT_EQ(first.trace->id(), first.trace->id().toUpper());
    EXPECT_NE(first.trace->id(), second.trace->id());
}

TEST(DragTimingRunLoopMode, IsNoneOffTheMainThread)
{
    // The join comes before the string is read, so the two threads do not touch it at once. The
    // last check shows that the other thread's "none" left the mode itself unchanged.
    DragTrace t;
    t.mode->setTracking(true);
    QString elsewhere;
    std::thread other([&] { elsewhere = t.mode->current(); });
    other.join();
    EXPECT_EQ(elsewhere, "none");
    EXPECT_EQ(t.mode->current(), "tracking");
}

TEST(MoveTimingSummary, NamesTheWindowAndItsTimes)
{
    // Times are rounded to two decimals, so 1.234 becomes 1.23 and 12.006 becomes 12.01. The
    // application is named by its bundle identifier, not by "Notes".
    const WorkspaceMoveTiming timing{
        WorkspaceWindowID{WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 412, 7,
                          std::nullopt},
        1.234, 0.5, 12.006, 3.0};
    EXPECT_EQ(timingSummary(timing),
              "app=com.example.notes pid=412 token=7 resolve_ms=1.23 write_ms=0.50 read_ms=12.01 ax_error_pt=3.00");
}

} // namespace
} // namespace sorvan
