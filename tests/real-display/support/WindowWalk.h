#pragma once

#include "SorvanOnDisplay.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sorvan::test {

// What the program said, for the walk's checks, about the widget with the keys or the widget
// a mouse button reached (its opt-in report, SORVAN_REPORT_FOCUS): its kind and name, its
// window and its frame on the screen.
struct ReportedWidget {
    QString kind;  // the class, and the object name after a colon when it has one
    unsigned long window = 0;
    QRect frame;
    bool takesTyping = false;
    bool holdsFocusOnly = false;

    bool sameControl(const ReportedWidget& other) const { return kind == other.kind && window == other.window; }
};

// A fault the walk meets that is known and mended elsewhere: a failure of `check` whose message
// holds `text` is noted, not reported, until that mend is in.
struct KnownFault {
    const char* name;
    int check;
    const char* text;
};

// A seeded random walk over Sorvan's windows, as a person goes: each step one thing a person
// does (the drawer by its status item, Escape or a click beside it; an editor from New Scene
// or a card's edit; Settings; a change and Close; a delete question; an apply; Tab, Shift+Tab,
// Space, Return, Escape, a letter; a click on the visible part of a covered window, on a
// control, twice quickly; another display in the viewer's switcher). After each step, once
// the screen has settled, it checks the promises of Sorvan's windows:
//   1. the keys are in one mapped window of Sorvan's (or the viewer), in sight, covered by no
//      other window of Sorvan's but its own questions and menus;
//   2. the widget with the keys shows the focus ring (pixels around its frame), unless a
//      click gave it the keys and it takes no typing, or it only holds them;
//   3. every mapped window of Sorvan's lies within the screen, unless larger than it;
//   4. a pressed control did not move before its release, and the second click of a double
//      click reached the control the first did;
//   5. no line at warning level or worse in the log, the program still there.
// The same seed takes the same steps while the program answers the same way.
class WindowWalk {
public:
    // What a step does.
    enum class Act {
        statusItem, escape, clickBeside, scenesTab, newScene, editScene, settings, closeEditor, deleteQuestion,
        applyScene, tab, shiftTab, space, returnKey, letter, clickCovered, doubleClick, switcher, clickInside,
    };

    WindowWalk(SorvanOnDisplay& screen, QSize screenSize, QColor ringColour, std::uint32_t seed,
               std::vector<KnownFault> known = {});

    // Takes one step and checks; what failed, empty when every check passed.
    std::string step();
    // The same, the step given (a row of steps that once broke a promise).
    std::string step(Act what);
    // The seed and every step so far, one a line: what replays the walk.
    std::string replay() const;
    // The known faults met, one a line with the step.
    const std::vector<std::string>& knownMet() const { return knownMet_; }

    // The widget the last report names with the keys; none when no widget has them.
    static std::optional<ReportedWidget> focusReported(const QStringList& lines, qsizetype until);
    // The widgets mouse buttons reached from line `from` on: kind ("press", "release",
    // "double") and widget.
    static std::vector<std::pair<QString, ReportedWidget>> pointerReports(const QStringList& lines, qsizetype from);
    // Whether the ring of that colour runs around the frame (beside it, or just inside where
    // the frame's parent clips it) on at least two of its sides.
    static bool showsRing(const QImage& screen, const QRect& frame, QColor colour);

private:
    struct Pressed {
        bool click = false;
        bool doubleClick = false;
    };

    Act choose();
    // Acts, saying what it did, or why it did nothing.
    std::string act(Act what, Pressed& pressed);
    std::string clickAt(QPoint point, const char* what, Pressed& pressed);
    std::string keyStep(const char* key, const char* held = nullptr);
    void pause(std::chrono::milliseconds duration);
    // Waits until the windows and the screen have stopped changing (a caret may blink).
    void settle();
    std::string check(const Pressed& pressed, qsizetype mark);
    std::string checkKeys(const std::vector<NativeWindow>& windows, unsigned long focus);
    std::string checkRing(const std::vector<NativeWindow>& windows, unsigned long focus, const QImage& screen,
                          const Pressed& pressed);
    std::string checkWithinScreen(const std::vector<NativeWindow>& windows);
    std::string checkPointer(const Pressed& pressed, qsizetype mark);
    std::string checkLog(qsizetype mark);
    // `failure` for `check`, unless a known fault explains it.
    std::string unlessKnown(int check, const std::string& failure);

    std::optional<NativeWindow> drawer() const;
    std::optional<NativeWindow> editor() const;
    std::optional<NativeWindow> menu() const;
    bool onScreen(QPoint point) const { return QRect(QPoint(0, 0), size_).contains(point); }
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    SorvanOnDisplay& screen_;
    QSize size_;
    QColor ring_;
    std::uint32_t seed_;
    std::mt19937 random_;
    std::vector<KnownFault> known_;
    std::vector<std::string> steps_;
    std::vector<std::string> knownMet_;
    // The control with the keys, and whether it should show the ring: a click leaves none on a
    // control that takes no typing, until the keys move on.
    std::optional<ReportedWidget> lastFocus_;
    bool ringExpected_ = false;
};

} // namespace sorvan::test
