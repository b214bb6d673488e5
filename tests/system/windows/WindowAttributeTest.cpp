/*
 * Checks how the actor's single-attribute readers turn one accessibility call into a value, an
 * absence or a WorkspaceControlError, and how that error reads in the log and to the user. The
 * fixture holds an element of the one open window, and the tables script that element's answers
 * before a reader runs on the actor. Most tables fold the result or the thrown error into an
 * Outcome, so one comparison covers both. Parts that Outcome leaves out, such as the operation and
 * the log lines, are checked on the error itself.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"

namespace sorvan::test {
namespace {

using platform::AccessibilityValue;
namespace AXErrorCode = platform::AXErrorCode;
namespace Attribute = platform::AXAttribute;

class WindowAttributes : public OneWindowTest {
protected:
    // The base set-up has to come first, because it opens the window whose element is fetched
    // here.
    void SetUp() override
    {
        OneWindowTest::SetUp();
        element = sim().windowElement(window);
    }

    // What an attribute reader made of one read: the value's debug text, or the error.
    struct Outcome {
        std::optional<QString> value;  // "none" for an absent optional
        // Empty for a success and also for an error made without an AX code; in the second case
        // value is empty too and errorDetail says what went wrong.
        std::optional<std::int32_t> errorCode;
        QString errorDetail;

        // Compares the three fields, so an expected failure has to match the detail text exactly,
        // process number included.
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    static Outcome valued(const QString& text) { return Outcome{text, std::nullopt, QString()}; }

    // Runs read on the actor and catches only WorkspaceControlError; another exception type leaves
    // this method and fails the test. The error's operation is dropped, so tests that care about
    // it use controlErrorOf instead.
    template <class Read>
    Outcome outcome(Read read)
    {
        try {
            return Outcome{on([&](WorkspaceWindowAccess& a) { return read(a); }), std::nullopt, QString()};
        } catch (const WorkspaceControlError& error) {
            return Outcome{std::nullopt, error.rawAXError, error.detail};
        }
    }

    // Turns an absent value into the text "none", which keeps a successful read without a value
    // apart from an Outcome whose value is empty because the read threw.
    static QString text(const std::optional<AccessibilityValue>& value)
    {
        return value ? value->debugDescription() : QStringLiteral("none");
    }

    platform::AccessibilityElement element;
};

TEST_F(WindowAttributes, MapResultCodesToValuesAbsenceOrErrors)
{
    const QString missing = QStringLiteral("AX 成功回复缺少值");
    // Builds the failure expected for a code: -25212 gives the detail "AXError=-25212
    // (kAXErrorNoValue)" followed by the process number. The rows write the codes as numbers while
    // the script uses the named constants, so a constant with a wrong number fails here.
    const auto coded = [&](std::int32_t code, const char* name) {
        return Outcome{std::nullopt, code, QStringLiteral("AXError=%1 (%2)；PID=%3").arg(code).arg(QLatin1String(name)).arg(app.pid)};
    };
    struct Case {
        const char* name;
        std::optional<platform::AXError> readError;  // none: success
        // Two levels: the outer one empty leaves the answer unscripted, while a set outer one with
        // an empty inner one scripts a successful reply that carries no value.
        std::optional<std::optional<AccessibilityValue>> answer;
        Outcome copy;
        Outcome optional;
    };
    // The two readers part ways on the second, third and fourth rows, where copyAttribute throws
    // and optionalAttribute reports absence. Busy and invalid say nothing about whether the
    // attribute has a value, so both readers throw for them.
    const Case cases[] = {
        {"a value", std::nullopt, std::nullopt, valued(QStringLiteral("false")), valued(QStringLiteral("false"))},
        {"success without a value", std::nullopt, std::optional<AccessibilityValue>(), {std::nullopt, std::nullopt, missing},
         valued(QStringLiteral("none"))},
        {"no value", AXErrorCode::noValue, std::nullopt, coded(-25212, "kAXErrorNoValue"), valued(QStringLiteral("none"))},
        {"unsupported", AXErrorCode::attributeUnsupported, std::nullopt, coded(-25205, "kAXErrorAttributeUnsupported"),
         valued(QStringLiteral("none"))},
        {"busy", AXErrorCode::cannotComplete, std::nullopt, coded(-25204, "kAXErrorCannotComplete"),
         coded(-25204, "kAXErrorCannotComplete")},
        {"invalid", AXErrorCode::invalidUIElement, std::nullopt, coded(-25202, "kAXErrorInvalidUIElement"),
         coded(-25202, "kAXErrorInvalidUIElement")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        if (c.readError) {
            script.readErrors[Attribute::minimized] = *c.readError;
        }
        if (c.answer) {
            script.readAnswers[Attribute::minimized] = *c.answer;
        }
        // Installed before both reads, so that the two readers face the same answer.
        sim().desktop().scriptWindowElement(window.number, script);
        EXPECT_EQ(outcome([&](WorkspaceWindowAccess& a) {
                      return std::optional<QString>(a.copyAttribute(element, Attribute::minimized, id).debugDescription());
                  }),
                  c.copy);
        EXPECT_EQ(outcome([&](WorkspaceWindowAccess& a) {
                      return std::optional<QString>(text(a.optionalAttribute(element, Attribute::minimized, id)));
                  }),
                  c.optional);
    }
}

TEST_F(WindowAttributes, BooleansMustBeBooleans)
{
    // A false attribute is still a value: the reader has to return it, not treat it as missing.
    EXPECT_EQ(outcome([&](WorkspaceWindowAccess& a) {
                  return std::optional<QString>(a.booleanAttribute(element, Attribute::fullScreen, id) ? "yes" : "no");
              }),
              valued(QStringLiteral("no")));
    LogCapture log;
    // The title can be read but is no boolean. The accessibility call itself succeeded, so the
    // error has no AX code and its detail gives the type number found instead.
    const WorkspaceControlError error =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.booleanAttribute(element, Attribute::title, id); });
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口名称"));
    EXPECT_EQ(error.detail, QStringLiteral("预期 Boolean，实际类型=7；PID=%1").arg(app.pid));
    EXPECT_EQ(error.rawAXError, std::nullopt);
    // Comparing the whole list also proves that the failure is logged once, not again by an outer
    // caller.
    EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{QStringLiteral("notes · 读取窗口名称（窗口 1）：预期 Boolean，实际类型=7；PID=%1").arg(app.pid)});
    EXPECT_TRUE(shownInWords(error, app.pid));
}

TEST_F(WindowAttributes, SettableIsFalseOnlyForUnsupportedAttributes)
{
    struct Case {
        const char* name;
        QString attribute;
        std::optional<platform::AXError> error;
        Outcome expected;
    };
    // False is reached in two ways: the title exists but refuses writes, and the made-up attribute
    // is unsupported. A "no value" answer is an error here, although optionalAttribute takes the
    // same code as absence.
    const Case cases[] = {
        {"settable", Attribute::position, std::nullopt, valued(QStringLiteral("true"))},
        {"not settable", Attribute::title, std::nullopt, valued(QStringLiteral("false"))},
        {"unsupported", QStringLiteral("AXNoSuchThing"), std::nullopt, valued(QStringLiteral("false"))},
        {"no value", Attribute::size, AXErrorCode::noValue,
         {std::nullopt, AXErrorCode::noValue, QStringLiteral("AXError=-25212 (kAXErrorNoValue)；PID=%1").arg(app.pid)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        if (c.error) {
            script.settableErrors[c.attribute] = *c.error;
        }
        sim().desktop().scriptWindowElement(window.number, script);
        EXPECT_EQ(outcome([&](WorkspaceWindowAccess& a) {
                      return std::optional<QString>(a.isAttributeSettable(element, c.attribute, id) ? "true" : "false");
                  }),
                  c.expected);
    }
    // Depends on the script of the last row, which is still installed and makes the size query
    // fail. Moving that row or this call would leave nothing to throw.
    const WorkspaceControlError error = controlErrorOf(
        [&](WorkspaceWindowAccess& a) { a.isAttributeSettable(element, Attribute::size, id); });
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口调整大小能力"));
}

TEST_F(WindowAttributes, ControlErrorPassesSuccessAndKeepsEveryOtherCode)
{
    LogCapture log;
    on([&](WorkspaceWindowAccess& a) {
        a.controlError(AXErrorCode::success, id, QStringLiteral("读取 AXRole"));
        return 0;
    });
    // Success must neither throw nor leave a record; the capture is still empty when the failing
    // call below starts.
    EXPECT_TRUE(log.records().empty());
    const WorkspaceControlError error = controlErrorOf(
        [&](WorkspaceWindowAccess& a) { a.controlError(AXErrorCode::apiDisabled, id, QStringLiteral("读取 AXRole")); });
    EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("读取 AXRole"), applicationOf(app), 1,
                                           QStringLiteral("AXError=-25211 (kAXErrorAPIDisabled)；PID=%1").arg(app.pid),
                                           -25211, false))
        << "the permission code gets no special treatment here";
    // One record at error level, counted over both calls of this test.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records().front().level, LogLevel::error);
}

TEST_F(WindowAttributes, ARefusedCallIsShownInWordsAndLoggedWithItsCode)
{
    struct Case {
        platform::AXError code;
        const char* shownDetail;
    };
    const Case cases[] = {
        {AXErrorCode::apiDisabled, "Sorvan 没有辅助功能权限；请在系统设置中允许后重试"},
        {AXErrorCode::invalidUIElement, "窗口已关闭或应用已退出；请重新打开窗口后再试"},
        {AXErrorCode::cannotComplete, "应用无法完成这个请求；请稍后重试"},
        {AXErrorCode::failure, "应用拒绝了此操作；请稍后重试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const WorkspaceControlError error = controlErrorOf(
            [&](WorkspaceWindowAccess& a) { a.controlError(c.code, id, QStringLiteral("读取 AXRole")); });
        const QString shown = L10n::localizedDescription(error);
        // The same error has two renderings: the one for the user has the application, the
        // operation and advice, while errorDescription() keeps the code and the process number for
        // the log.
        EXPECT_EQ(shown, QStringLiteral("%1 · 读取 AXRole：%2").arg(error.application.title, QString::fromUtf8(c.shownDetail)));
        // Searches for the signed number, such as "-25204" in the busy row.
        EXPECT_FALSE(shown.contains(QString::number(c.code)));
        EXPECT_FALSE(shown.contains(QString::number(app.pid)));
        EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("AXError=%1").arg(c.code)));
        EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("PID=%1").arg(app.pid)));
    }
}

} // namespace
} // namespace sorvan::test
