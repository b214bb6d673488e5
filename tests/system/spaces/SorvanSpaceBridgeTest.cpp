/*
 * Exercises SorvanSpaceBridge, which hands a window and a target Space to SkyLight, against a
 * simulated loader, image list and object runtime. The bridge sets itself up once: it opens
 * SkyLight, finds the perform function among the loaded images, and checks the operation class and
 * its initialiser. The outcome, usable or not, then holds for the object's whole life. A
 * submission returns the raw result, or nothing together with a text in the optional failure slot,
 * and no exception gets out. Tests therefore script the simulator before the first use of a bridge
 * and take a new one for each case.
 */
#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/spaces/SorvanSpaceBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace sorvan::test {
namespace {

using sim::SimSpaceBridge;
namespace fn = platform::PrivateWindowServerFunctions;

const QString operationClass = SorvanSpaceBridge::operationClassName;
const QString initialiser = SorvanSpaceBridge::initialiserName;
// Shared by the cases in which the image list yields no usable perform function, whatever the
// cause.
const QString missingSymbol = QStringLiteral("SkyLight 本地符号 SLSPerformAsynchronousBridgedWindowManagementOperation 不可用");

class SpaceBridge : public sim::SimDesktopTest {
protected:
    // Created on the first call, so that a test can change the simulator before the bridge exists.
    SorvanSpaceBridge& bridge()
    {
        if (!bridge_) {
            bridge_ = std::make_shared<SorvanSpaceBridge>(sim().system());
        }
        return *bridge_;
    }
    sim::SimSpaceBridge& server() { return sim().spaceBridge(); }

    // Places the simulated image at the path the bridge looks for; only the presence of the
    // perform function varies.
    static platform::LoadedImage skyLight(bool withPerformFunction)
    {
        return SimSpaceBridge::skyLightImage(withPerformFunction)
            .loaded(SorvanSpaceBridge::skyLightImagePath, SimSpaceBridge::skyLightSlide);
    }

private:
    std::shared_ptr<SorvanSpaceBridge> bridge_;
};

// The number 4711 belongs to no window opened here: the test looks at what is submitted and
// returned, not at any window moving. A negative raw result comes back unchanged and is not taken
// as a failure.
TEST_F(SpaceBridge, IsUsableOnTheSimulatedDesktopAndSubmitsOneMove)
{
    EXPECT_EQ(bridge().unavailabilityReason(), std::nullopt);
    // Filled beforehand, so that the check below proves that success empties the slot and does not
    // merely leave it alone.
    std::optional<QString> failure = QStringLiteral("stale");
    server().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = -7});
    EXPECT_EQ(bridge().submitWindow(4711, 2, &failure), -7);
    EXPECT_EQ(failure, std::nullopt) << "a usable bridge clears the failure slot";
    EXPECT_EQ(server().submissions(), (std::vector<SimSpaceBridge::Submission>{{{4711}, 2}}));
    EXPECT_EQ(server().liveOperations(), 0) << "the operation is released after the call";
    EXPECT_EQ(sim().loader().lastOpenMode(fn::skyLightPath),
              platform::LoaderMode::lazy | platform::LoaderMode::local);
}

// The cases break the setup one step after another: opening the library, finding the function,
// finding the class, and checking the initialiser's signature. The reason names the step that
// failed, and every submission repeats it.
TEST_F(SpaceBridge, SaysWhyItCannotBeUsed)
{
    const QString mismatch = QStringLiteral("initWithWindows:spaceID: 签名不匹配；实际=");
    struct Case {
        const char* name;
        std::function<void(sim::SimDesktopHarness&)> script;
        QString reason;
    };
    const Case cases[] = {
        {"SkyLight does not open",
         [](auto& s) { s.loader().removeLibrary(fn::skyLightPath, QStringLiteral("image not found")); },
         QStringLiteral("dlopen SkyLight: image not found")},
        {"SkyLight does not open and the loader says nothing",
         [](auto& s) { s.loader().removeLibrary(fn::skyLightPath, std::nullopt); },
         QStringLiteral("dlopen SkyLight: no dlerror supplied")},
        {"SkyLight lacks the perform function", [](auto& s) { s.loadedImages().setImages({skyLight(false)}); },
         missingSymbol},
        {"only another image has it",
         [](auto& s) {
             // This image contains the function but lies at a different path, so it is not
             // accepted as a source.
             s.loadedImages().setImages({SimSpaceBridge::skyLightImage().loaded(
                 QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight"), 0)});
         },
         missingSymbol},
        {"the first SkyLight image cannot be read",
         [](auto& s) {
             // The damaged image comes first at the expected path and an intact one follows. The
             // reason stays the missing symbol, so the search does not move on to the second
             // image.
             sim::SimMachOImage broken = SimSpaceBridge::skyLightImage();
             broken.magic = 0xFEEDFACE;
             s.loadedImages().setImages({broken.loaded(SorvanSpaceBridge::skyLightImagePath, 0), skyLight(true)});
         },
         missingSymbol},
        {"no operation class", [](auto& s) { s.objectRuntime().removeClass(operationClass); },
         QStringLiteral("SkyLight 类 SLSBridgedMoveWindowsToManagedSpaceOperation 不可用")},
        {"no initialiser", [](auto& s) { s.objectRuntime().removeMethod(operationClass, initialiser); },
         mismatch + QStringLiteral("missing")},
        {"a 32-bit Space",
         [](auto& s) { s.objectRuntime().setTypeEncoding(operationClass, initialiser, QByteArray("@32@0:8@16I24")); },
         mismatch + QStringLiteral("@32@0:8@16I24")},
        {"no type encoding",
         [](auto& s) { s.objectRuntime().setTypeEncoding(operationClass, initialiser, std::nullopt); },
         mismatch + QStringLiteral("(null)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own harness, because the scripts remove parts that the next case
        // expects to find.
        sim::SimDesktopHarness fresh(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        c.script(fresh);
        SorvanSpaceBridge bridge(fresh.system());
        EXPECT_EQ(bridge.unavailabilityReason(), c.reason);
        std::optional<QString> failure;
        EXPECT_EQ(bridge.submitWindow(101, 2, &failure), std::nullopt);
        EXPECT_EQ(failure, c.reason) << "every submission fails at once with the same reason";
        EXPECT_TRUE(fresh.spaceBridge().submissions().empty());
    }
}

// A failed setup is final: restoring the class afterwards changes neither the reason nor the
// outcome of a submission.
TEST_F(SpaceBridge, SetsUpOnceAndNeverChangesItsMind)
{
    sim().objectRuntime().removeClass(operationClass);
    const auto reason = bridge().unavailabilityReason();
    ASSERT_TRUE(reason);
    // Brings back the class and an initialiser with the expected encoding, so a second setup would
    // no longer fail for want of the class.
    sim().objectRuntime().defineInitialiser(operationClass, initialiser, SimSpaceBridge::initialiserTypeEncoding,
                                            [](const auto&) { return nullptr; });
    EXPECT_EQ(bridge().unavailabilityReason(), reason) << "an unusable bridge stays unusable";
    EXPECT_EQ(bridge().submitWindow(101, 2), std::nullopt);
    // Two questions and one submission opened the library a single time.
    EXPECT_EQ(sim().loader().openCount(fn::skyLightPath), 1);
}

// Here the setup succeeds and the single submission fails, in the initialiser or in the perform
// function. Runtime exceptions are reported with name, reason and user information, standard ones
// with their message, and anything else with a fixed text.
TEST_F(SpaceBridge, ReportsEveryFailedSubmissionWithoutLettingAnExceptionOut)
{
    // Wrapped as an exception pointer because the simulator raises it later, inside the scripted
    // call.
    const auto runtimeError = [] {
        return std::make_exception_ptr(platform::ObjectRuntimeException(
            QStringLiteral("NSInternalInconsistencyException"), QStringLiteral("window server refused"),
            platform::Value::fromMap({{QStringLiteral("code"), platform::Value::fromSigned(3)}})));
    };
    struct Case {
        const char* name;
        std::function<void(SimSpaceBridge&)> script;
        QString failure;
    };
    const Case cases[] = {
        {"the initialiser returns nil", [](SimSpaceBridge& s) { s.setInitialiserReturnsNil(true); },
         QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation 初始化返回 nil")},
        {"the initialiser raises", [&](SimSpaceBridge& s) { s.raiseInInitialiser(runtimeError()); },
         QStringLiteral("Objective-C exception name=NSInternalInconsistencyException; reason=window server refused; "
                        "userInfo=") + platform::Value::fromMap({{QStringLiteral("code"), platform::Value::fromSigned(3)}})
                                           .debugDescription()},
        {"the perform function raises without reason or user information",
         [](SimSpaceBridge& s) {
             s.raiseInPerform(std::make_exception_ptr(
                 platform::ObjectRuntimeException(QStringLiteral("NSGenericException"), std::nullopt, std::nullopt)));
         },
         QStringLiteral("Objective-C exception name=NSGenericException; reason=(null); userInfo=(null)")},
        {"the perform function throws a foreign exception",
         [](SimSpaceBridge& s) { s.raiseInPerform(std::make_exception_ptr(std::runtime_error("bad state"))); },
         QStringLiteral("unexpected exception: bad state")},
        {"the perform function throws something that is no exception",
         [](SimSpaceBridge& s) { s.raiseInPerform(std::make_exception_ptr(42)); },
         QStringLiteral("unexpected exception of unknown type")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimDesktopHarness fresh(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        c.script(fresh.spaceBridge());
        SorvanSpaceBridge bridge(fresh.system());
        std::optional<QString> failure;
        std::optional<std::int64_t> raw;
        // The result is assigned inside the macro, so a throw is reported as a failure and raw
        // stays empty for the next check.
        EXPECT_NO_THROW(raw = bridge.submitWindow(101, 2, &failure));
        EXPECT_EQ(raw, std::nullopt);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(fresh.spaceBridge().liveOperations(), 0) << "released on the failure path too";
        // The scripted failure strikes again here, this time with no place to write the text,
        // which must be tolerated.
        EXPECT_NO_THROW(bridge.submitWindow(101, 2)) << "without a failure slot";
    }
}

// An object runtime that raises from its class lookup, as a broken runtime might.
class RaisingRuntime final : public platform::ObjectRuntime {
public:
    explicit RaisingRuntime(std::exception_ptr error) : error_(std::move(error)) {}

    // Counts the attempts at a setup, including those that end in an exception.
    int lookups = 0;

    QString name() const override { return QStringLiteral("Objective-C"); }
    // Counts before raising, as nothing after the rethrow would run.
    Class classNamed(const QString&) override
    {
        ++lookups;
        std::rethrow_exception(error_);
    }
    // Returns its own address merely to have a non-null value. The remaining overrides give empty
    // answers, since the class lookup already ends the setup.
    Selector registerSelector(const QString&) override { return this; }
    Method instanceMethod(Class, Selector) override { return nullptr; }
    std::optional<QByteArray> typeEncoding(Method) override { return std::nullopt; }
    platform::RuntimeObjectRef createInstance(Class, Selector, const std::vector<platform::MessageArgument>&) override
    {
        return nullptr;
    }
    std::int64_t callFunction(std::uint64_t, const platform::RuntimeObjectRef&) override { return 0; }

private:
    std::exception_ptr error_;
};

// An exception during setup becomes the reason, prefixed to tell it apart from a failed
// submission, and is kept like any other setup failure.
TEST_F(SpaceBridge, ASetupThatRaisesLeavesTheBridgeUnusableWithoutLettingTheExceptionOut)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString reason;
    };
    const Case cases[] = {
        {"the runtime's own exception",
         std::make_exception_ptr(platform::ObjectRuntimeException(QStringLiteral("NSInternalInconsistencyException"),
                                                                  QStringLiteral("runtime not ready"), std::nullopt)),
         QStringLiteral("SorvanSpaceBridge setup failed: Objective-C exception name=NSInternalInconsistencyException; "
                        "reason=runtime not ready; userInfo=(null)")},
        {"a foreign exception", std::make_exception_ptr(std::runtime_error("corrupt class list")),
         QStringLiteral("SorvanSpaceBridge setup failed: unexpected exception: corrupt class list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runtime = std::make_shared<RaisingRuntime>(c.error);
        // Replaces only the runtime. The loader and the images are the simulator's working ones,
        // so the setup gets as far as the class lookup.
        SorvanSpaceBridge bridge(sim().system().loader, sim().system().loadedImages, runtime);
        std::optional<QString> reason;
        EXPECT_NO_THROW(reason = bridge.unavailabilityReason());
        EXPECT_EQ(reason, c.reason);
        std::optional<QString> failure;
        std::optional<std::int64_t> raw;
        EXPECT_NO_THROW(raw = bridge.submitWindow(101, 2, &failure));
        EXPECT_EQ(raw, std::nullopt);
        EXPECT_EQ(failure, c.reason);
        // The question and the submission together caused one lookup, so the stored reason
        // answered the second call.
        EXPECT_EQ(runtime->lookups, 1) << "the setup is not tried again";
    }
}

// Checks the simulator's side of a move, on which the tests of whole moves rely: the window's
// Spaces change when and where the script says.
TEST_F(SpaceBridge, TheMoveChangesTheWindowsSpacesAsScripted)
{
    const sim::SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow window = sim().openWindow(app, {100, 100, 400, 300});
    // Looks the window up again on each call, so every check sees the state after the latest
    // submission.
    const auto spacesOf = [&] { return sim().desktop().window(window.number)->spaces; };

    server().setMoveBehaviour({.readsBeforeApplied = 0, .landsOn = std::nullopt, .rawResult = 0});
    bridge().submitWindow(window.number, 2);
    EXPECT_EQ(spacesOf(), (std::set<std::uint64_t>{2})) << "at once";

    // Space 1 is requested below, but landsOn overrides the target and the window ends up on Space
    // 3.
    server().setMoveBehaviour({.readsBeforeApplied = 0, .landsOn = 3, .rawResult = 0});
    bridge().submitWindow(window.number, 1);
    EXPECT_EQ(spacesOf(), (std::set<std::uint64_t>{3})) << "to the wrong Space";
}

} // namespace
} // namespace sorvan::test
