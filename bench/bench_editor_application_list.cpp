// Typing in the editor's search field must not stall: the application list keeps its rows and
// icons, so a query edit only hides the rows it no longer finds. The CPU time of one edit that
// narrows 300 applications to launch and 60 window rows down to 30 rows is reported as a ratio
// to building the whole list afresh in the same run, which should stay at or below 0.5.
//   BM_NarrowTheApplicationList: 300 launch choices, 20 running applications of 3 windows each.
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "foundation/VirtualLoop.h"

#include "BaselineRatio.h"
#include "OffscreenApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace sorvan;

const QString found = QStringLiteral("Keep");

// 24 of the launch choices and 2 of the running applications carry the searched word: 30 rows.
void fill(WorkspaceEditorModel& model, int launches, int running)
{
    std::vector<WorkspaceApplicationChoice> choices;
    std::map<QString, std::vector<WorkspaceEditorWindowRow>> windows;
    std::set<QString> runningIDs;
    for (int r = 0; r < running; ++r) {
        const WorkspaceApplication application{QStringLiteral("com.example.running%1").arg(r),
                                               (r < 2 ? found + QStringLiteral(" ") : QString())
                                                   + QStringLiteral("Running %1").arg(r)};
        choices.push_back({application, {}});
        runningIDs.insert(application.rawValue);
        for (int w = 0; w < 3; ++w) {
            const WorkspaceWindow window =
                WorkspaceWindow::standard(WorkspaceWindowID{application, 100 + r, w + 1, std::nullopt},
                                          QStringLiteral("Document %1").arg(w), {{double(40 * w), 60}, {800, 600}});
            windows[application.rawValue].push_back(WorkspaceEditorWindowRow{window, std::nullopt, std::nullopt});
        }
    }
    for (int l = 0; l < launches; ++l) {
        choices.push_back({WorkspaceApplication{QStringLiteral("com.example.launch%1").arg(l),
                                                (l < 24 ? found + QStringLiteral(" ") : QString())
                                                    + QStringLiteral("Launch %1").arg(l)},
                           {}});
    }
    model.fields.runningIDs.set(std::move(runningIDs));
    model.fields.applicationWindows.modify([&](auto& all) { all = std::move(windows); });
    model.fields.choices.modify([&](auto& all) { all = std::move(choices); });
}

void BM_NarrowTheApplicationList(benchmark::State& state)
{
    bench::ensureOffscreenApplication();
    const bool quick = bench::quickRun();
    VirtualLoop loop;
    const auto model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    fill(*model, quick ? 30 : 300, quick ? 4 : 20);

    const auto build = [&] {
        auto list = std::make_unique<WorkspaceEditorApplicationList>(model, nullptr);
        list->resize(284, 600);
        list->show();
        QApplication::processEvents();
        return list;
    };

    // The baseline: the whole list built from scratch, every row made and laid out.
    const int rounds = bench::baselineRounds(5);
    double buildNs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::threadCpuNanoseconds();
        auto list = build();
        buildNs += bench::threadCpuNanoseconds() - start;
    }
    buildNs /= rounds;

    const auto list = build();
    double editNs = 0;
    std::int64_t edits = 0;
    for (auto _ : state) {
        model->fields.query.set(QString());
        QApplication::processEvents();
        const double start = bench::threadCpuNanoseconds();
        model->fields.query.set(found);
        QApplication::processEvents();
        editNs += bench::threadCpuNanoseconds() - start;
        ++edits;
    }
    if (edits == 0)
        return;
    state.counters["cpu_ms_per_edit"] = editNs / double(edits) / 1e6;
    state.counters["baseline_cpu_ms"] = buildNs / 1e6;
    state.counters["ratio_to_building"] = editNs / double(edits) / buildNs;
}

BENCHMARK(BM_NarrowTheApplicationList)->Unit(benchmark::kMillisecond);

} // namespace
