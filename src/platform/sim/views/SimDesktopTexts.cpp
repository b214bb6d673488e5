#include "platform/sim/views/SimDesktopTexts.h"

#include <array>

namespace sorvan::sim {

namespace {

struct Words {
    const char16_t* language;
    const char16_t* viewerTitle;
    const char16_t* allDisplays;
    const char16_t* display;  // %1: the display's number
    const char16_t* open;
    const char16_t* cancel;
};

constexpr std::array table{
    Words{u"en", u"Sorvan — simulated desktop", u"All Displays", u"Display %1", u"Open", u"Cancel"},
    Words{u"zh-Hans", u"Sorvan — 模拟桌面", u"所有显示器", u"显示器 %1", u"打开", u"取消"},
    Words{u"zh-Hant", u"Sorvan — 模擬桌面", u"所有顯示器", u"顯示器 %1", u"打開", u"取消"},
    Words{u"ja", u"Sorvan — シミュレートされたデスクトップ", u"すべてのディスプレイ", u"ディスプレイ %1", u"開く",
          u"キャンセル"},
    Words{u"ko", u"Sorvan — 시뮬레이션된 데스크탑", u"모든 디스플레이", u"디스플레이 %1", u"열기", u"취소"},
    Words{u"de", u"Sorvan — simulierter Schreibtisch", u"Alle Displays", u"Display %1", u"Öffnen", u"Abbrechen"},
    Words{u"fr", u"Sorvan — bureau simulé", u"Tous les écrans", u"Écran %1", u"Ouvrir", u"Annuler"},
    Words{u"es", u"Sorvan — escritorio simulado", u"Todas las pantallas", u"Pantalla %1", u"Abrir", u"Cancelar"},
    Words{u"pt-BR", u"Sorvan — mesa simulada", u"Todos os monitores", u"Monitor %1", u"Abrir", u"Cancelar"},
    Words{u"it", u"Sorvan — scrivania simulata", u"Tutti i monitor", u"Monitor %1", u"Apri", u"Annulla"},
};

// The table's language for one tag, as the system matches its own: Chinese by script, then by
// region (Taiwan, Hong Kong and Macao write traditional); any Portuguese as Brazil's; every
// other language by its first subtag alone.
QString languageOf(const QString& tag)
{
    QString normalised = tag;
    normalised.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList parts = normalised.toLower().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString& language = parts.front();
    if (language == u"zh") {
        if (parts.contains(QStringLiteral("hant")))
            return QStringLiteral("zh-Hant");
        if (parts.contains(QStringLiteral("hans")))
            return QStringLiteral("zh-Hans");
        const bool traditional = parts.contains(QStringLiteral("tw")) || parts.contains(QStringLiteral("hk"))
                                 || parts.contains(QStringLiteral("mo"));
        return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    }
    if (language == u"pt")
        return QStringLiteral("pt-BR");
    for (const Words& words : table) {
        if (QStringView(words.language) == language)
            return QString::fromUtf16(words.language);
    }
    return {};
}

const Words& wordsOf(const QString& language)
{
    for (const Words& words : table) {
        if (QStringView(words.language) == language)
            return words;
    }
    return table.front();
}

} // namespace

SimDesktopTexts::SimDesktopTexts(const QStringList& preferredLanguages) : language_(QStringLiteral("en"))
{
    for (const QString& tag : preferredLanguages) {
        if (QString language = languageOf(tag); !language.isEmpty()) {
            language_ = std::move(language);
            return;
        }
    }
}

QString SimDesktopTexts::viewerTitle() const
{
    return QString::fromUtf16(wordsOf(language_).viewerTitle);
}

QString SimDesktopTexts::allDisplays() const
{
    return QString::fromUtf16(wordsOf(language_).allDisplays);
}

QString SimDesktopTexts::display(std::uint32_t number) const
{
    return QString::fromUtf16(wordsOf(language_).display).arg(number);
}

QString SimDesktopTexts::open() const
{
    return QString::fromUtf16(wordsOf(language_).open);
}

QString SimDesktopTexts::cancel() const
{
    return QString::fromUtf16(wordsOf(language_).cancel);
}

} // namespace sorvan::sim
