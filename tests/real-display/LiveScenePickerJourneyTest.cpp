// The live Scene's application picker on the screen: what its rows say, read whole.
#include "LiveSceneTest.h"
#include "SetupFile.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <ostream>

namespace sorvan::test {
namespace {

struct PickerLanguage {
    const char* language;
    const char* pickerTitle;
};

void PrintTo(const PickerLanguage& c, std::ostream* os)
{
    *os << c.language;
}

class LiveScenePickerJourney : public LiveSceneTest, public ::testing::WithParamInterface<PickerLanguage> {};

// Terminal's window lies on the primary display's second desktop: its row's reason, longer than
// the row in these languages, ends in "…", and the pointer resting on it shows the whole text,
// in a tooltip wider than the row's reason, at the viewer's default size.
TEST_P(LiveScenePickerJourney, AReasonCutInItsRowIsShownWholeUnderThePointer)
{
    QTemporaryDir folder;
    QJsonObject setup = defaultSetupFile();
    setup.insert(QStringLiteral("preferredLanguages"), QJsonArray{QString::fromUtf8(GetParam().language)});
    const auto panel = startLiveScene(writeSetupFile(folder, QStringLiteral("setup.json"), setup));
    ASSERT_TRUE(panel) << failure();
    const qsizetype from = sorvan().lineCount();
    // "Add App", at the right of the panel's header.
    x().glideTo(onPanel(*panel, {panel->width() - 93, 22}));
    x().click();
    const auto picker = waitForSettledWindow(titled(QString::fromUtf8(GetParam().pickerTitle)));
    ASSERT_TRUE(picker) << "the picker did not open";
    const std::optional<QStringList> rows = waitForPickerList(QStringLiteral("windows"), from);
    ASSERT_TRUE(rows) << "the picker listed no windows";
    const qsizetype terminal = rows->indexOf(QStringLiteral("com.apple.Terminal"));
    ASSERT_GE(terminal, 0) << rows->join(QLatin1Char(',')).toStdString();

    // The reason is the row's second line, 444 points wide.
    x().glideTo(pickerRow(*picker, terminal) + QPoint(0, 10));
    const auto tip = waitForSettledWindow([&](const NativeWindow& window) {
        return window.id != picker->id && !isViewer(window) && window.geometry.height() < 60
            && window.geometry.width() > 444;
    });
    ASSERT_TRUE(tip) << "no tooltip wider than the row's reason came under the pointer";
    screenshot(QStringLiteral("terminal-reason-") + QString::fromUtf8(GetParam().language));
}

INSTANTIATE_TEST_SUITE_P(Languages, LiveScenePickerJourney,
                         ::testing::Values(PickerLanguage{"en-US", "Add Application Window"},
                                           PickerLanguage{"de-DE", "App-Fenster hinzufügen"}),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param.language).remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
} // namespace sorvan::test
