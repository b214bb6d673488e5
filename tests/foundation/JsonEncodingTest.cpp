/*
 * Checks that typed values survive the trip to JSON text and back, and that failures carry the
 * expected details. The helpers build a document, encodePretty turns it into text, and a Decoder
 * over the parsed text reads each field with the matching typed accessor. Error cases go through
 * errorOf, which hands the thrown error back for inspection.
 */
#include "foundation/Json.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan::json {
namespace {

using testsupport::errorOf;

TEST(JsonEncoding, ValuesRoundTripThroughTheEncodedText)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC);
    // The explicit length counts 4 raw bytes and the 7 characters of the JSON-like tail; without
    // it the leading zero byte would end the string at once.
    const QByteArray bytes("\x00\x01\xFE\xFF{\"a\":1}", 11);
    const QString name = QString::fromUtf16(u"\u573A\u666F Cafe\u0301 \U0001F600");

    Value doc = Value::object();
    doc["id"] = uuid(id);
    doc["at"] = date(when);
    doc["payload"] = data(bytes);
    doc["name"] = string(name);
    doc["binding"] = oneKey(QStringLiteral("bound"), Value{{"_0", uuid(id)}});
    // 18446744073709551615 fits neither a signed 64-bit integer nor exactly a double, so a detour
    // through either would change it.
    doc["revision"] = std::numeric_limits<std::uint64_t>::max();
    doc["schema"] = std::numeric_limits<std::int64_t>::min();
    doc["ratio"] = 0.1;

    const QByteArray text = encodePretty(doc);
    // The id was built from lowercase digits in braces; the encoded form is uppercase and bare.
    EXPECT_TRUE(text.contains("\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"2024-03-09T14:05:07Z\"")) << text.toStdString();

    const Value back = parse(text);
    const Decoder root(back);
    EXPECT_EQ(root.field("id").uuid(), id);
    EXPECT_EQ(root.field("at").date(), when);
    EXPECT_EQ(root.field("payload").data(), bytes);
    EXPECT_EQ(root.field("name").string(), name); // kept as given, not normalised
    const auto [caseName, payload] = root.field("binding").oneKey();
    EXPECT_EQ(caseName.toStdString(), "bound");
    EXPECT_EQ(payload.field("_0").uuid(), id);
    EXPECT_EQ(root.field("revision").uint64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(root.field("schema").int64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(root.field("ratio").number(), 0.1);
    EXPECT_EQ(encodePretty(back), text);
}

TEST(JsonEncoding, DatesWithoutAFourDigitFormFailEncoding)
{
    EXPECT_TRUE(errorOf<EncodeError>([] { (void)date(QDateTime()); }).has_value());
    // Year 10000 is a valid date but needs five digits, unlike the default QDateTime above, which
    // is invalid.
    EXPECT_TRUE(errorOf<EncodeError>([] { (void)date(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)); }).has_value());
}

TEST(JsonEncoding, ErrorsPresentThemselvesAsThePlatformsCoderErrors)
{
    const DecodeError decode(QStringLiteral("a[0]"), QStringLiteral("missing key"));
    EXPECT_EQ(decode.domain().toStdString(), "NSCocoaErrorDomain");
    EXPECT_EQ(decode.code(), 4864);
    EXPECT_STREQ(decode.what(), "missing key (at a[0])");
    // With an empty path the message drops the "(at ...)" suffix.
    const EncodeError encode(QString(), QStringLiteral("A number is NaN or infinite."));
    EXPECT_EQ(encode.code(), 4866);
    EXPECT_STREQ(encode.what(), "A number is NaN or infinite.");
}

} // namespace
} // namespace sorvan::json
