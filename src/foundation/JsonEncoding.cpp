/*
 * Builds the JSON values for types that JSON lacks, as plain strings or a one-member object, in
 * forms that Decoder accepts.
 */
#include "foundation/JsonEncoding.h"

#include "foundation/IsoDate.h"
#include "foundation/JsonError.h"

#include <optional>
#include <utility>

namespace sorvan::json {

Value uuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

Value date(const QDateTime& date)
{
    const std::optional<QString> text = formatIsoDate(date);
    // The path stays empty because this function sees only the date, not its place in the
    // document.
    if (!text)
        throw EncodeError(QString(), QStringLiteral("The date has no yyyy-MM-ddTHH:mm:ssZ form."));
    return text->toStdString();
}

Value data(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

Value string(const QString& text)
{
    return text.toStdString();
}

Value oneKey(const QString& caseName, Value payload)
{
    Value object = Value::object();
    object[caseName.toStdString()] = std::move(payload);
    return object;
}

} // namespace sorvan::json
