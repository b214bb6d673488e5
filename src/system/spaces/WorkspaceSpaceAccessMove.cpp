/*
 * Moves a window to another desktop through the bridge and judges the result by where the window
 * is afterwards. moveWindowToSpace packs its arguments into a request and hands a coroutine to the
 * main executor. That coroutine checks the target, cancellation and the window's owner and Spaces,
 * submits once, then polls until the window is on the target alone or the read limit is reached.
 * MoveReport gives each ending the same labels and batch, and the wording tells whether the move
 * had already been submitted, since nothing here undoes a submission.
 */
#include "system/spaces/SpaceReadDiagnostics.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "foundation/CancellationError.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace sorvan {

namespace {

using Spaces = std::set<WorkspaceSpaceID>;
using Diagnostics = std::vector<WorkspaceSpaceDiagnostic>;

// Two domains separate the move's own decisions from reasons that come from the bridge.
const QString moveDomain = QStringLiteral("SorvanSpaceMove");
const QString bridgeDomain = QStringLiteral("SkyLightBridge");
constexpr std::chrono::milliseconds verificationPause{50};

L10n::Message moveOperation()
{
    return L10n::Message(QStringLiteral("后台移动窗口到桌面"));
}

// Ascending Space numbers in square brackets.
QString spaceList(const Spaces& spaces)
{
    std::vector<std::uint64_t> numbers;
    for (const WorkspaceSpaceID& space : spaces) {
        numbers.push_back(space.rawValue);
    }
    return L10n::listText(numbers);
}

// Held by value throughout, because the coroutine can still be suspended after the caller's
// arguments are gone.
struct MoveRequest {
    std::uint32_t windowID = 0;
    WorkspaceSpaceID target;
    std::int32_t processIdentifier = 0;
    WorkspaceSpaceReadBatch batch;
    int readLimit = 1;
};

// The outcomes of one move, each with the diagnostics it ends with.
class MoveReport {
public:
    // diagnostics_ is declared before request_ and so is initialised first; it has to use the
    // parameter's batch, as the member is not yet built.
    MoveReport(const WorkspaceSpaceAccess& access, const MoveRequest& request)
        : diagnostics_(access, moveOperation(), request.batch)
        , request_(request)
    {
        diagnostics_.processIdentifier = request.processIdentifier;
        diagnostics_.windowID = request.windowID;
    }

    const QString& operation() const { return diagnostics_.operation(); }

    WorkspaceSpaceDiagnostic own(const L10n::Message& detail) const
    {
        return diagnostics_.make(moveDomain, detail, std::nullopt, {request_.target});
    }
    WorkspaceSpaceDiagnostic bridgeFailure(const QString& detail) const
    {
        return diagnostics_.makeWithText(bridgeDomain, detail, std::nullopt, {request_.target});
    }

    // The value is set for every outcome, so a finished move reads as true or false and the
    // diagnostics carry the reason.
    WorkspaceSpaceRead<bool> result(bool value, Diagnostics diagnostics = {}) const
    {
        WorkspaceSpaceRead<bool> read;
        read.value = value;
        read.diagnostics = std::move(diagnostics);
        read.batch = request_.batch;
        return read;
    }
    // False, with the diagnostics of a read followed by the move's own.
    WorkspaceSpaceRead<bool> refuse(Diagnostics diagnostics, const L10n::Message& detail) const
    {
        diagnostics.push_back(own(detail));
        return result(false, std::move(diagnostics));
    }

private:
    SpaceReadDiagnostics diagnostics_;
    MoveRequest request_;
};

// Either raw is set and the move was handed over, or it is empty and the diagnostics say why.
struct Submission {
    std::optional<std::int64_t> raw;
    Diagnostics diagnostics;
};

Submission submit(const WorkspaceSpaceAccess& access, const MoveRequest& request, const MoveReport& report)
{
    WorkspaceSpaceRead<bool> availability = access.checkBridgeAvailability(request.target, request.batch);
    // An unset availability counts as unavailable, so nothing is submitted on an unclear answer.
    if (!availability.value.value_or(false)) {
        return {std::nullopt, std::move(availability.diagnostics)};
    }
    std::optional<QString> failure;
    const std::optional<std::int64_t> raw = access.bridge->submitWindow(request.windowID, request.target.rawValue, &failure);
    // Tests whether there is a result, not what it is: a raw 0 still counts as submitted and goes
    // on to verification.
    if (!raw) {
        return {std::nullopt,
                {report.bridgeFailure(failure.value_or(L10n::text(L10n::Message(QStringLiteral("桥接提交未返回结果")))))}};
    }
    return {raw, {}};
}

// The Space must be in the topology just read and also be of the user kind; a Space of another
// kind is refused like one that has gone.
bool isUserSpaceOf(const WorkspaceSpaceTopology& topology, WorkspaceSpaceID space)
{
    const auto spaces = topology.allSpaces();
    return std::any_of(spaces.begin(), spaces.end(),
                       [&](const WorkspaceSpaceDescriptor& d) { return d.id == space && d.kind.isUser(); });
}

// One pause between verification reads; what ended it early, if anything did.
Task<std::optional<QString>> pause(Clock& clock)
{
    // A sleep that throws, for whatever reason derived from these types, becomes text here, so the
    // move can end with a diagnostic that includes the raw result instead of letting the exception
    // escape.
    try {
        co_await clock.sleep(verificationPause);
    } catch (const Error& error) {
        co_return L10n::localizedDescription(error);
    } catch (const std::exception& error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

// The move itself, on the main actor from start to end; only the pauses suspend it.
Task<WorkspaceSpaceRead<bool>> moveOnMainActor(WorkspaceSpaceAccess access, MainExecutor main, Clock& clock,
                                               MoveRequest request)
{
    const MoveReport report(access, request);
    // Compared as a whole set: for target 7, a window on {3, 7} has not arrived, while one on {7}
    // has.
    const Spaces targetAlone{request.target};

    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = access.readTopology(main, request.batch);
    if (!topology.value) {
        co_return report.result(false, topology.diagnostics);
    }
    // Once a topology was read its own diagnostics are not the move's concern.
    if (!isUserSpaceOf(*topology.value, request.target)) {
        co_return report.refuse({}, L10n::Message(QStringLiteral("目标普通桌面已不存在或类型不支持")));
    }
    // The last point at which cancelling prevents the move; no cancellation check follows until
    // after the submission.
    const bool cancelledBeforeSubmission = co_await isCancelled();
    if (cancelledBeforeSubmission) {
        co_return report.refuse({}, L10n::Message(QStringLiteral("移动已取消，未提交")));
    }

    // Each read checks the owner again, so a window number that passes to another process during
    // the wait ends the move and is not mistaken for an arrival.
    const auto readSpaces = [&] {
        return access.verifyCandidateOwner(request.windowID, request.processIdentifier, request.batch,
                                           report.operation(), request.target);
    };
    WorkspaceSpaceRead<Spaces> before = readSpaces();
    if (!before.value) {
        co_return report.refuse(std::move(before.diagnostics),
                                L10n::Message(QStringLiteral("移动前无法核对窗口桌面归属")));
    }
    // Already there, so success is reported without involving the bridge, even when the bridge is
    // unavailable.
    if (*before.value == targetAlone) {
        co_return report.result(true);
    }
    // Refuses a window on several Spaces, such as {3, 5}, and also one for which the read returned
    // an empty set.
    if (before.value->size() != 1) {
        co_return report.refuse(std::move(before.diagnostics),
                                L10n::message("窗口不属于唯一桌面，未提交；实际桌面=", spaceList(*before.value)));
    }

    Submission submission = submit(access, request, report);
    if (!submission.raw) {
        co_return report.refuse(std::move(submission.diagnostics), L10n::Message(QStringLiteral("移动未能提交")));
    }
    // The raw result means nothing to the move: only the reads below decide.
    const std::int64_t raw = *submission.raw;

    // Keeps the latest known Spaces for the messages below; until the first verification read
    // these are the ones from before the move.
    Spaces last = *before.value;
    // The first read follows the submission without a pause. With the default limit of 40 there
    // are 39 pauses of 50 ms, about 1.95 s of waiting plus the time the reads take.
    for (int read = 0; read < request.readLimit; ++read) {
        const bool cancelled = co_await isCancelled();
        if (cancelled) {
            co_return report.refuse({}, L10n::message("移动已提交，等待核验时取消；原始返回=", raw, "；最后桌面=",
                                                      spaceList(last)));
        }
        WorkspaceSpaceRead<Spaces> now = readSpaces();
        // A failed read ends the wait at once and is not retried. The false result then means
        // unconfirmed, as the window may still reach the target.
        if (!now.value) {
            co_return report.refuse(std::move(now.diagnostics),
                                    L10n::message("移动已提交，核验读取失败；原始返回=", raw));
        }
        if (*now.value == targetAlone) {
            co_return report.result(true);
        }
        last = *now.value;
        // No pause follows the last read, since nothing would be read after it.
        if (read + 1 < request.readLimit) {
            const std::optional<QString> interruption = co_await pause(clock);
            if (interruption) {
                co_return report.refuse({}, L10n::message("移动已提交，等待核验中断；原始返回=", raw, "；错误=",
                                                          *interruption));
            }
        }
    }
    co_return report.refuse({}, L10n::message("移动已提交但未观察到目标桌面；原始返回=", raw, "；最后桌面=",
                                              spaceList(last)));
}

} // namespace

// The target Space just labels the diagnostic; the answer depends on the bridge alone.
WorkspaceSpaceRead<bool> WorkspaceSpaceAccess::checkBridgeAvailability(WorkspaceSpaceID spaceID,
                                                                       const WorkspaceSpaceReadBatch& batch) const
{
    const std::optional<QString> reason = bridge->unavailabilityReason();
    if (!reason) {
        WorkspaceSpaceRead<bool> read;
        read.value = true;
        read.batch = batch;
        return read;
    }
    const SpaceReadDiagnostics diagnostics(*this, moveOperation(), batch);
    WorkspaceSpaceRead<bool> read = diagnostics.failWith<bool>(diagnostics.makeWithText(bridgeDomain, *reason, std::nullopt, {spaceID}));
    // Set explicitly so that callers get a definite false together with the reason, where other
    // failed reads leave the value unset.
    read.value = false;
    return read;
}

// A read limit below 1 is raised to 1, so a submitted move is checked at least once.
Task<WorkspaceSpaceRead<bool>> WorkspaceSpaceAccess::moveWindowToSpace(const MainExecutor& main, Clock& clock,
                                                                       std::uint32_t windowID,
                                                                       WorkspaceSpaceID targetSpaceID,
                                                                       std::int32_t processIdentifier,
                                                                       const WorkspaceSpaceReadBatch& batch,
                                                                       int readLimit) const
{
    // Everything the move needs is copied, so it outlives neither this value nor the caller's.
    MoveRequest request{windowID, targetSpaceID, processIdentifier, batch, std::max(readLimit, 1)};
    // The lambda is not a coroutine itself: it passes its captures by value to moveOnMainActor,
    // whose frame keeps its own copies once the lambda is gone. The clock is the exception, held
    // by reference, which is why it must outlive the task.
    auto body = [access = *this, main, &clock, request] { return moveOnMainActor(access, main, clock, request); };
    return main.run(std::move(body));
}

} // namespace sorvan
