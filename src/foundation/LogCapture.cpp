/*
 * Routes Qt's messages into the newest living capture. The first capture installs one handler for
 * the whole process and the last one to go puts the replaced handler back; captures in between
 * only join or leave the list. One mutex guards the list, the replaced handler and the records of
 * each capture, so a message on one thread can arrive while another reads.
 */
#include "foundation/LogCapture.h"

#include <algorithm>
#include <mutex>

namespace sorvan {

// The living captures, newest last, and the handler they replaced. Qt's handler is a plain
// function, so it finds the capture through here.
struct LogCaptureRegistry {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    QtMessageHandler replacedHandler = nullptr;

    static LogCaptureRegistry& shared()
    {
        static LogCaptureRegistry registry;
        return registry;
    }

    // Called with the mutex held after each change of the list. One revealing capture is enough,
    // even when a newer redacting one records; an empty list gives false, so the last removal ends
    // the revealing.
    void updateReveal()
    {
        detail::setLogRevealsPrivateValues(std::any_of(captures.begin(), captures.end(), [](const LogCapture* c) {
            return c->privacy_ == LogPrivacy::reveal;
        }));
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        auto& registry = shared();
        QtMessageHandler fallback = nullptr;
        {
            const std::lock_guard lock(registry.mutex);
            if (!registry.captures.empty()) {
                registry.captures.back()->records_.push_back(
                    {logLevel(type), QString::fromUtf8(context.category ? context.category : ""), text});
                return;
            }
            // Copied under the lock but called after it, so that a foreign handler does not run
            // while the mutex is held.
            fallback = registry.replacedHandler;
        }
        // A message that raced with the last capture's removal goes where it would have gone.
        if (fallback && fallback != &LogCaptureRegistry::handle)
            fallback(type, context, text);
    }
};

LogCapture::LogCapture(LogPrivacy privacy) : privacy_(privacy)
{
    auto& registry = LogCaptureRegistry::shared();
    const std::lock_guard lock(registry.mutex);
    if (registry.captures.empty())
        registry.replacedHandler = qInstallMessageHandler(&LogCaptureRegistry::handle);
    registry.captures.push_back(this);
    registry.updateReveal();
}

LogCapture::~LogCapture()
{
    auto& registry = LogCaptureRegistry::shared();
    const std::lock_guard lock(registry.mutex);
    // Removed by address, wherever it stands, so captures need not end in the reverse order of
    // their making.
    std::erase(registry.captures, this);
    if (registry.captures.empty())
        qInstallMessageHandler(registry.replacedHandler);
    registry.updateReveal();
}

std::vector<LogRecord> LogCapture::records() const
{
    auto& registry = LogCaptureRegistry::shared();
    const std::lock_guard lock(registry.mutex);
    return records_;
}

QStringList LogCapture::texts(const QLoggingCategory& category) const
{
    const QString name = QString::fromUtf8(category.categoryName());
    QStringList result;
    // records() returns a copy made under the lock, so the loop itself runs unlocked.
    for (const LogRecord& record : records()) {
        if (record.category == name)
            result.append(record.text);
    }
    return result;
}

void LogCapture::clear()
{
    auto& registry = LogCaptureRegistry::shared();
    const std::lock_guard lock(registry.mutex);
    records_.clear();
}

} // namespace sorvan
