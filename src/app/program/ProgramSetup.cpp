/*
 * Turns a setup's JSON text into the values the program starts from. load() reads the file and
 * hands its bytes and folder to parse(), which runs the same text through two readers: the fixture
 * parser for the desktop, then a decoder for the program's own keys. Bad values end the parse by
 * exception, so a caller never gets a half-filled setup. The two path helpers work without a
 * setup, and parse() uses one for its fallback home.
 */
#include "app/program/ProgramSetup.h"

#include "platform/sim/SimDesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>

namespace sorvan {

namespace {

// A preference value as the user defaults keep it.
QVariant preferenceValue(const json::Decoder& value)
{
    const json::Value& raw = value.value();
    // Null becomes an invalid variant, which SorvanProgram::start() takes as an order to remove
    // the key.
    if (raw.is_null())
        return {};
    if (raw.is_boolean())
        return value.boolean();
    // Must come before the is_number_integer test, which holds for unsigned numbers too: 5 becomes
    // a qulonglong, -5 a qlonglong.
    if (raw.is_number_unsigned())
        return QVariant::fromValue<qulonglong>(value.uint64());
    if (raw.is_number_integer())
        return QVariant::fromValue<qlonglong>(value.int64());
    if (raw.is_number())
        return value.number();
    if (raw.is_string())
        return value.string();
    if (raw.is_array()) {
        QVariantList list;
        for (const json::Decoder& element : value.elements())
            list.append(preferenceValue(element));
        return list;
    }
    // Only an object is left by now; its members convert recursively, as array elements do.
    QVariantMap map;
    for (const auto& [key, member] : value.members())
        map.insert(key, preferenceValue(member));
    return map;
}

} // namespace

ProgramSetup ProgramSetup::parse(const QByteArray& json, const QString& setupDirectory)
{
    ProgramSetup setup;
    // These names keep the fixture parser from refusing the program's own keys, so a key newly
    // read below has to be listed here too.
    setup.desktop = sim::SimDesktopFixture::parse(
        json, {QStringLiteral("home"), QStringLiteral("sceneCatalog"), QStringLiteral("userDefaults"),
               QStringLiteral("appearance"), QStringLiteral("preferredLanguages")});
    const json::Value root = json::parse(json);
    const json::Decoder decoder(root);

    setup.homePath = defaultHomePath();
    // A null home is no "no home": it would run on the default home, which a setup that names
    // one means to keep away from.
    if (decoder.value().contains("home") && decoder.field("home").isNull())
        decoder.field("home").fail(QStringLiteral("the home folder needs a path"));
    if (const auto home = decoder.optionalField("home")) {
        const QString path = home->string();
        // An empty path would otherwise resolve to the setup's own folder.
        if (path.isEmpty())
            home->fail(QStringLiteral("the home folder needs a path"));
        // An absolute path stays as given; "../home" with a setup in /a/setup becomes /a/home.
        setup.homePath = QDir::cleanPath(QDir(setupDirectory).absoluteFilePath(path));
    }
    if (const auto catalog = decoder.optionalField("sceneCatalog"))
        setup.sceneCatalog = catalog->value();
    if (const auto defaults = decoder.optionalField("userDefaults")) {
        for (const auto& [key, value] : defaults->members())
            setup.userDefaults[key] = preferenceValue(value);
    }
    if (const auto appearance = decoder.optionalField("appearance")) {
        const QString name = appearance->string();
        // The match is exact, so "Dark" fails.
        if (name == QStringLiteral("light"))
            setup.appearance = SystemAppearance::light;
        else if (name == QStringLiteral("dark"))
            setup.appearance = SystemAppearance::dark;
        else
            appearance->fail(QStringLiteral("expected \"light\" or \"dark\""));
    }
    if (const auto languages = decoder.optionalField("preferredLanguages")) {
        QStringList tags;
        for (const json::Decoder& language : languages->elements()) {
            tags << language.string();
            if (tags.back().isEmpty())
                language.fail(QStringLiteral("a language needs a tag"));
        }
        // An empty array still sets the optional: start() then uses an empty list, not the
        // runtime's languages.
        setup.preferredLanguages = tags;
    }
    return setup;
}

ProgramSetup ProgramSetup::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw json::DecodeError(QString(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The folder is made absolute, so a relative home doesn't hang on the working directory later.
    return parse(file.readAll(), QFileInfo(path).absolutePath());
}

QString ProgramSetup::defaultHomePath()
{
    // A relative data folder is to be ignored, as if it were unset.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/sorvan-sim"));
}

QString ProgramSetup::defaultSetupPath(const QString& resourceDirectory)
{
    return QDir(resourceDirectory).filePath(QStringLiteral("sim/default-setup.json"));
}

} // namespace sorvan
