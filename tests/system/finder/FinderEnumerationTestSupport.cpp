/*
 * Runs the enumerator's tasks to their end on the fixture's virtual loop, so that a test gets
 * plain values, or the failure that was thrown, from ordinary calls. SetUp has to run first: it
 * launches the file manager and fills the name table that is passed to each new enumerator. The
 * log and event helpers then let a test check what such a run left behind.
 */
#include "FinderEnumerationTestSupport.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"

namespace sorvan::test {

// Only a FinderEnumerationFailure becomes a return value; an exception of another type passes on
// to the test. The result of a successful task is dropped, so nullopt stands for success.
template <class T>
std::optional<FinderEnumerationFailure> FinderEnumerationTest::failureOf(Task<T> operation)
{
    try {
        loop.runTask(std::move(operation));
    } catch (const FinderEnumerationFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

void FinderEnumerationTest::SetUp()
{
    sim::SimDesktopTest::SetUp();
    sim().passBlockedTimeOn(loop.clock());
    finder = sim().fileManager().launch();
    // This has to be set before enumerator() is first called, because the factory is handed names_
    // as it is at that moment.
    names_ = std::make_shared<FinderVirtualLocationNames>(sim().system().bundles, sim().system().defaultsSuites,
                                                          systemLanguages_);
}

std::shared_ptr<FinderWindowEnumerating> FinderEnumerationTest::enumerator()
{
    return FinderScriptingBridgeEnumerator::factory(loop.executor(), sim().system(), mainActor, names_)();
}

std::vector<FinderWindowSnapshot> FinderEnumerationTest::enumerate()
{
    return loop.runTask(enumerator()->enumerateWindows());
}

std::vector<std::int64_t> FinderEnumerationTest::reconcile()
{
    return loop.runTask(enumerator()->reconcileWindowIDs());
}

std::optional<FinderEnumerationFailure> FinderEnumerationTest::enumerationFailure()
{
    return failureOf(enumerator()->enumerateWindows());
}

std::optional<FinderEnumerationFailure> FinderEnumerationTest::reconcileFailure()
{
    return failureOf(enumerator()->reconcileWindowIDs());
}

sim::SimWindow FinderEnumerationTest::openFolder(const QString& name, const WorkspaceRect& frame, const QString& url,
                                                 std::int64_t labelIndex)
{
    return sim().openBrowserWindow(finder, name, frame, sim::SimFileManagerTarget::folder(url, labelIndex));
}

QStringList FinderEnumerationTest::logLines(const QLoggingCategory& category, LogLevel level) const
{
    QStringList lines;
    for (const LogRecord& record : log_.records()) {
        if (record.category == QLatin1String(category.categoryName()) && record.level == level)
            lines << record.text;
    }
    return lines;
}

std::string FinderEnumerationTest::withID(const char* text, const sim::SimWindow& window)
{
    // With window number 42, "id {id} of {id}" becomes "id 42 of 42"; text without the placeholder
    // comes back unchanged.
    return QString::fromUtf8(text).replace(QStringLiteral("{id}"), QString::number(window.number)).toStdString();
}

int FinderEnumerationTest::targetEventsSent()
{
    int count = 0;
    for (const platform::AppleEventDescriptor& event : sim().fileManager().sentEvents()) {
        if (event.eventID() == platform::AppleEventID::getData)
            ++count;
    }
    return count;
}

} // namespace sorvan::test
