#pragma once

#include "SorvanOnDisplay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

namespace sorvan::test {

// On a failure: the screen and the program's last lines go with the report. Then ends the
// program and reports what its sanitizer found.
void finishOnDisplayTest(SorvanOnDisplay& screen);
// The screen, kept as <build>/screenshots/real-display/<test>-<name>.png for review.
QImage keepScreenshot(XDisplayClient& x, const QString& name);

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

    QImage screenshot(const QString& name) { return keepScreenshot(this->x(), name); }
};

using RealDisplayTest = OnDisplayTest<SorvanOnDisplay>;

} // namespace sorvan::test
