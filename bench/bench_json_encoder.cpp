// The JSON encoder against a plain nlohmann dump(2) of the same catalog-shaped document of
// about 1 MB. The encoder adds a walk for non-finite numbers and a copy into a QByteArray;
// the "ratio" counter of BM_EncodePrettyToDumpRatio (encoder time / dump time, both
// measured in the same iterations) shows what that costs.
#include "foundation/Json.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using sorvan::json::Value;

// Nothing here is random: version 5 UUIDs are computed from the namespace and the name, so every
// run encodes the same document. The prefixes m and l keep the two IDs of one member apart.
Value member(int scene, int index)
{
    const QUuid ns = QUuid::fromString(QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
    const std::string bundle = "com.example.app" + std::to_string(index);
    Value descriptor = Value::object();
    descriptor["adapterID"] = "application-launch";
    descriptor["schemaVersion"] = 1;
    descriptor["applicationBundleIdentifier"] = bundle;
    // The payload is 96 equal bytes. scene passes 0 to 3 as the index, which gives the letters a
    // to d.
    descriptor["payloadJSON"] = sorvan::json::data(QByteArray(96, static_cast<char>('a' + index)));
    descriptor["verificationStrategy"] = "launch-application-only";
    Value m = Value::object();
    m["memberID"] = sorvan::json::uuid(QUuid::createUuidV5(ns, QStringLiteral("m%1-%2").arg(scene).arg(index)));
    m["layoutLeafID"] = sorvan::json::uuid(QUuid::createUuidV5(ns, QStringLiteral("l%1-%2").arg(scene).arg(index)));
    m["applicationBundleIdentifier"] = bundle;
    m["reopenDescriptor"] = std::move(descriptor);
    // Indexing a missing key creates a null value, which the second index turns into an object.
    // The title holds characters outside ASCII, so the encoders also meet multi-byte text.
    m["windowMatch"]["title"] = sorvan::json::string(QStringLiteral("文档 %1 — 草稿").arg(index));
    return m;
}

// Gives a pair of pairs, origin first and then size: [[x, y], [width, height]].
Value rect(double x, double y, double width, double height)
{
    return Value::array({Value::array({x, y}), Value::array({width, height})});
}

Value scene(int index)
{
    const QUuid ns = QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"));
    Value s = Value::object();
    s["workspaceID"] = sorvan::json::uuid(QUuid::createUuidV5(ns, QString::number(index)));
    s["name"] = sorvan::json::string(QStringLiteral("场景 %1").arg(index));
    // Widened before the multiplication, so the product is stored as an unsigned 64-bit number.
    s["revision"] = static_cast<std::uint64_t>(index) * 7;
    s["createdAt"] = sorvan::json::date(QDateTime::fromSecsSinceEpoch(1'700'000'000 + index, Qt::UTC));
    s["updatedAt"] = sorvan::json::date(QDateTime::fromSecsSinceEpoch(1'710'000'000 + index, Qt::UTC));
    s["members"] = Value::array();
    Value frames = Value::array();
    for (int i = 0; i < 4; ++i) {
        s["members"].push_back(member(index, i));
        frames.push_back(sorvan::json::uuid(QUuid::createUuidV5(ns, QStringLiteral("f%1-%2").arg(index).arg(i))));
        // The list alternates an ID and its rectangle, so 4 members make 8 elements. For scene 20
        // and i = 1 the rectangle is x 12.5, y 25 + 3 = 28, width 641.25 and height 240.
        frames.push_back(rect(12.5 * i, 25.0 + index % 17, 640.25 + i, 480.0 / (i + 1)));
    }
    s["appliedLayout"]["frames"] = std::move(frames);
    s["appliedLayout"]["screenFrame"] = rect(0, 0, 1728, 1117);
    // In nlohmann's brace syntax a list of pairs that each begin with a string becomes an object,
    // so the inner value is an object with the key _0 holding an object with spaceID.
    s["location"] = sorvan::json::oneKey(QStringLiteral("bound"), Value{{"_0", Value{{"spaceID", 3 + index}}}});
    return s;
}

const Value& document()
{
    // Built on the first call and then shared by the benchmarks, each of which fetches it before
    // its loop, so that building it is never timed.
    static const Value doc = [] {
        Value root = Value::object();
        root["schemaVersion"] = 2;
        // Larger than a signed 32-bit integer can hold, so the suffix keeps it an unsigned 64-bit
        // number.
        root["catalogRevision"] = 4'000'000'000ULL;
        root["workspaces"] = Value::array();
        // About 1 MB of pretty text.
        for (int i = 0; i < 240; ++i)
            root["workspaces"].push_back(scene(i));
        root["completedOperations"] = Value::array();
        root["migrationOperations"] = Value::array();
        return root;
    }();
    return doc;
}

void BM_EncodePretty(benchmark::State& state)
{
    const Value& doc = document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The result is freed at the end of each iteration, so this time includes both allocating
        // and freeing it, as in the dump benchmark below.
        const QByteArray text = sorvan::json::encodePretty(doc);
        bytes = static_cast<std::size_t>(text.size());
        benchmark::DoNotOptimize(text.constData());
    }
    // The document is constant, so the size from the last iteration holds for each of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["documentBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePretty)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump2(benchmark::State& state)
{
    const Value& doc = document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = doc.dump(2);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NlohmannDump2)->Unit(benchmark::kMillisecond);

// Both in every iteration, taking turns at going first (the first pays more for fresh
// memory), each result freed before the other runs, so load and allocation affect both alike.
void BM_EncodePrettyToDumpRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Value& doc = document();
    Clock::duration encoder{};
    Clock::duration baseline{};
    const auto timeEncoder = [&] {
        const auto start = Clock::now();
        const QByteArray text = sorvan::json::encodePretty(doc);
        benchmark::DoNotOptimize(text.constData());
        // The time is added before the text goes out of scope, so freeing it is left out here, and
        // likewise for the baseline.
        encoder += Clock::now() - start;
    };
    const auto timeBaseline = [&] {
        const auto start = Clock::now();
        const std::string text = doc.dump(2);
        benchmark::DoNotOptimize(text.data());
        baseline += Clock::now() - start;
    };
    bool encoderFirst = true;
    for (auto _ : state) {
        if (encoderFirst) {
            timeEncoder();
            timeBaseline();
        } else {
            timeBaseline();
            timeEncoder();
        }
        // With an odd number of iterations the encoder goes first once more than the dump; over
        // many iterations that hardly shows.
        encoderFirst = !encoderFirst;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["encoder_ms"] = ms(encoder);
    state.counters["dump2_ms"] = ms(baseline);
    // The iteration count cancels out, so this is the ratio of the two total times: 6 ms against 4
    // ms per iteration gives 1.5.
    state.counters["ratio"] = ms(encoder) / ms(baseline);
}
BENCHMARK(BM_EncodePrettyToDumpRatio)->Unit(benchmark::kMillisecond);

} // namespace
