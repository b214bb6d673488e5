/*
 * Runs the program as a child process in an environment of its own and turns its standard error
 * into whole lines for tests to wait on. readUntil moves bytes from the pipe into `lines_`;
 * waitUntil takes turns between that and a condition, and waitForLine, waitForEnd and endWith
 * build on it. The unread waits leave the pipe alone and look at the log's file or the process's
 * end. stop ends the child first and then takes what the pipe still holds.
 */
#include "SorvanProcess.h"

#include "foundation/testing/TestDeadline.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <stdexcept>

namespace sorvan::test {

namespace {

// A variable that is set but empty counts as unset, and the folder compiled in is used.
QString resourcesDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("SORVAN_RESOURCES_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(SORVAN_SOURCE_RESOURCES_DIR) : fromEnvironment;
}

} // namespace

QString SorvanProcess::defaultSetupPath()
{
    return resourcesDirectory() + QStringLiteral("/sim/default-setup.json");
}

QString SorvanProcess::defaultSetupWithHome(const QString& folder, const QString& home)
{
    QFile defaults(defaultSetupPath());
    if (!defaults.open(QIODevice::ReadOnly))
        return {};
    QJsonObject setup = QJsonDocument::fromJson(defaults.readAll()).object();
    // Replaces a "home" the defaults may have; the other keys stay as they are.
    setup.insert(QStringLiteral("home"), home);
    const QString path = QDir(folder).filePath(QStringLiteral("setup.json"));
    QFile file(path);
    // QFile buffers what it writes, so a full disk may show up first in flush(); the path is given
    // out after that has worked.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(setup).toJson()) < 0 || !file.flush())
        return {};
    return path;
}

std::string SorvanProcess::heldCatalogProgramPath()
{
    return SORVAN_HELD_CATALOG_PROGRAM_PATH;
}

std::string SorvanProcess::heldLogProgramPath()
{
    return SORVAN_HELD_LOG_PROGRAM_PATH;
}

SorvanProcess::SorvanProcess(const std::vector<std::string>& platform, const QStringList& arguments,
                             const QString& setupPath, const QString& dataHome, const std::string& program,
                             bool consoleFull)
{
    if (!home_.isValid())
        throw std::runtime_error("cannot make a home for the program");
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG base directory rules want the runtime folder open to its owner alone (0700), and Qt
    // complains about other permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString resources = resourcesDirectory();

    std::vector<std::string> programArguments{"--verbose",
                                              (setupPath.isEmpty() ? defaultSetupPath() : setupPath).toStdString()};
    for (const QString& argument : arguments)
        programArguments.push_back(argument.toStdString());
    std::vector<std::string> environment = platform;
    // The program gets the same folder that defaultSetupPath() looks in, so setup and resources
    // belong together.
    environment.push_back("SORVAN_RESOURCES_DIR=" + resources.toStdString());
    // The simulated home goes into XDG_DATA_HOME.
    dataHome_ = dataHome.isEmpty() ? home_.path() : dataHome;
    environment.push_back("XDG_DATA_HOME=" + dataHome_.toStdString());
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    process_ = std::make_unique<testing::ChildProcess>(program.empty() ? std::string(SORVAN_PROGRAM_PATH) : program,
                                                       programArguments, environment, -1, consoleFull);
}

long SorvanProcess::pid() const
{
    return static_cast<long>(process_->pid());
}

// `consumed_` is the offset just past the last line taken, counted from the start of the child's
// whole output, so that output may grow but must not be trimmed. An unfinished line stays there
// until its line break comes: "a\nbc" gives the line "a" and leaves `consumed_` at 2.
bool SorvanProcess::readUntil(Clock::time_point deadline)
{
    const bool more = process_->readSome(deadline);
    const std::string& output = process_->errorOutput();
    for (;;) {
        const std::size_t end = output.find('\n', consumed_);
        if (end == std::string::npos)
            break;
        lines_.append(QString::fromUtf8(output.data() + consumed_, static_cast<qsizetype>(end - consumed_)));
        consumed_ = end + 1;
    }
    return more;
}

QString SorvanProcess::waitForLine(const QRegularExpression& pattern, qsizetype from, std::chrono::milliseconds timeout)
{
    QString found;
    waitUntil(
        [&] {
            for (qsizetype index = from; index < lines_.size(); ++index) {
                if (pattern.match(lines_[index]).hasMatch()) {
                    found = lines_[index];
                    return true;
                }
            }
            // Lines looked at once are not matched again; the next round starts at the first new
            // one.
            from = lines_.size();
            return false;
        },
        timeout);
    return found;
}

bool SorvanProcess::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + testing::scaledDeadline(timeout);
    for (;;) {
        if (condition())
            return true;
        const auto now = Clock::now();
        // The program may have ended, or time run out, since the check above, so the condition
        // gets one last look. waitForEnd relies on it when running() is what first notices the
        // end.
        if (now >= deadline || !process_->running())
            return condition();
        readUntil(std::min(deadline, now + std::chrono::milliseconds(20)));
    }
}

std::optional<int> SorvanProcess::endWith(int signal, std::chrono::milliseconds timeout)
{
    send(signal);
    return waitForEnd(timeout);
}

void SorvanProcess::send(int signal)
{
    process_->signal(signal);
}

// Reads the kernel's mask of caught signals from /proc. A file that cannot be opened, a missing
// line or an unreadable number gives false.
bool SorvanProcess::catchesQuitSignals() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool parsed = false;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(&parsed, 16);
        // Signal n is bit n - 1 of the mask: SIGHUP (1) is bit 0, SIGINT (2) bit 1 and SIGTERM
        // (15) bit 14, so a mask of 4003 in hex has all three.
        const auto has = [caught](int signal) { return (caught >> (signal - 1)) & 1U; };
        return parsed && has(SIGTERM) && has(SIGINT) && has(SIGHUP);
    }
    return false;
}

std::optional<int> SorvanProcess::waitForEnd(std::chrono::milliseconds timeout)
{
    // At a missed deadline the output is left as it is. After the end, the loop below reads until
    // the pipe itself ends, which takes every holder of its writing end to have closed it.
    if (!waitUntil([&] { return !process_->running(); }, timeout))
        return std::nullopt;
    // Its last words may still wait in the pipe.
    while (readUntil(Clock::now())) {
    }
    return process_->exitStatus();
}

bool SorvanProcess::waitForLineInTheLogFile(const QRegularExpression& pattern, std::chrono::milliseconds timeout)
{
    const QString path = dataHome_ + QStringLiteral("/sorvan-sim/Library/Logs/Sorvan/sorvan.log");
    // A file that is not there yet counts as no match. Each look reads it from the start, so a
    // line seen half written is matched again once it is whole.
    const auto found = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (pattern.match(QString::fromUtf8(line)).hasMatch())
                return true;
        }
        return false;
    };
    const auto deadline = Clock::now() + testing::scaledDeadline(timeout);
    // When the program ends between two looks, the file gets a last one, for lines written just
    // before the end.
    for (;;) {
        if (found())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        // Its end, or a moment for the file to grow.
        if (process_->waitForEndUnread(std::min(deadline, now + std::chrono::milliseconds(20))))
            return found();
    }
}

void SorvanProcess::closeTheConsole()
{
    process_->closeErrorOutput();
}

std::optional<int> SorvanProcess::waitForEndUnread(std::chrono::milliseconds timeout)
{
    if (!process_->waitForEndUnread(Clock::now() + testing::scaledDeadline(timeout)))
        return std::nullopt;
    return process_->exitStatus();
}

void SorvanProcess::stop()
{
    // The program must end first, or the loop that follows would have no end of output to reach.
    process_->terminate();
    while (readUntil(Clock::now())) {
    }
    // A last line without its line break is a line all the same.
    const std::string& output = process_->errorOutput();
    if (consumed_ < output.size()) {
        lines_.append(QString::fromUtf8(output.data() + consumed_, static_cast<qsizetype>(output.size() - consumed_)));
        // With everything marked as taken, a second stop does not add the last line again.
        consumed_ = output.size();
    }
}

QStringList SorvanProcess::sanitizerReports() const
{
    // The caret binds the first alternatives alone: "runtime error: " may stand anywhere in a
    // line, since the source position comes before it.
    static const QRegularExpression start(QStringLiteral(
        "^(WARNING: ThreadSanitizer|==[0-9]+==ERROR: (AddressSanitizer|LeakSanitizer))|runtime error: "));
    static const QRegularExpression end(QStringLiteral("^(=================|SUMMARY: )"));
    // Enough of a report to see both sides of it; the rest is in the program's output.
    constexpr qsizetype longest = 80;
    QStringList reports;
    for (qsizetype index = 0; index < lines_.size(); ++index) {
        if (!start.match(lines_[index]).hasMatch())
            continue;
        QStringList report{lines_[index]};
        // The inner loop moves `index` too, so a start line within a report does not open a second
        // one. A report without an end line stops at 80 lines, its first included, or where the
        // output ends.
        while (index + 1 < lines_.size() && report.size() < longest) {
            const QString& next = lines_[++index];
            report.append(next);
            if (end.match(next).hasMatch())
                break;
        }
        reports.append(report.join(QLatin1Char('\n')));
    }
    return reports;
}

QString SorvanProcess::tail(int count) const
{
    // With 10 lines and a count of 30 the start would be -20; it is held at 0 and all 10 come
    // back.
    return lines_.mid(std::max<qsizetype>(0, lines_.size() - count)).join(QLatin1Char('\n'));
}

} // namespace sorvan::test
