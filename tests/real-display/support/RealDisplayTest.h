#pragma once

#include "SetupFile.h"
#include "SorvanOnDisplay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace sorvan::test {

// On a failure: the screen and the program's last lines go with the report. Then ends the
// program and reports what its sanitizer found.
void finishOnDisplayTest(SorvanOnDisplay& screen);
// The screen, kept as <build>/screenshots/real-display/<test>-<name>.png for review.
QImage keepScreenshot(XDisplayClient& x, const QString& name);
// A picture taken earlier, kept the same way: what a failed comparison compared with.
void keepPicture(const QImage& picture, const QString& name);

// A test of what a person sees, on `Screen` (SorvanOnDisplay or a class that adds steps to it).
template <typename Screen>
class OnDisplayTest : public ::testing::Test, protected Screen {
protected:
    void TearDown() override { finishOnDisplayTest(*this); }

    // Starts the program (see SorvanOnDisplay::start); a fatal failure when it does not show.
    void startSorvan(const QStringList& arguments = {}, const QString& setupPath = {}, const QString& dataHome = {})
    {
        const std::string failure = Screen::start(arguments, setupPath, dataHome);
        ASSERT_TRUE(failure.empty()) << failure;
    }

    // Starts the program on a setup (kept in `folder`) whose Scene holds a Notes that never
    // answers its launch, and applies the Scene from its card, so that the apply waits for
    // Notes. `mark`: the log's line count before the click.
    void startAnApplyWaitingForNotes(const QTemporaryDir& folder, qsizetype* mark = nullptr)
    {
        const QString setup = setupWithSilentNotesInTheScene(folder);
        ASSERT_FALSE(setup.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
        if (mark)
            *mark = this->sorvan().lineCount();
        ASSERT_TRUE(this->clickTheScenesCard()) << "the Scene's card did not show";
    }

    QImage screenshot(const QString& name) { return keepScreenshot(this->x(), name); }
};

using RealDisplayTest = OnDisplayTest<SorvanOnDisplay>;

} // namespace sorvan::test
