/*
 * Turns a list of language tags into one language of a fixed in-memory table and hands out that
 * language's words. The constructor does the matching once and keeps only the language's name;
 * each text method then looks up the table row by that name and copies one string out of it. The
 * names that the tag matching returns must therefore be spelled exactly as the rows spell them, or
 * the lookup falls back to English.
 */
#include "platform/sim/views/SimDesktopTexts.h"

#include <array>

namespace sorvan::sim {

namespace {

// One row of the table. Rows are filled by position, so the order of these fields is the order of
// the strings in every row; a string left out at a row's end would still compile, as a null
// pointer.
struct Words {
    const char16_t* language;
    const char16_t* viewerTitle;
    const char16_t* allDisplays;
    const char16_t* display;  // %1: the display's number
    const char16_t* open;
    const char16_t* cancel;
    const char16_t* accessibilityPrivacy;  // the settings page's title
    const char16_t* allowControl;          // above its list of applications
    const char16_t* done;
};

// English has to stay the first row: wordsOf() returns the front one for a language it does not
// find.
constexpr std::array table{
    Words{u"en", u"Sorvan — simulated desktop", u"All Displays", u"Display %1", u"Open", u"Cancel",
          u"Privacy & Security — Accessibility", u"Allow the applications below to control your computer.", u"Done"},
    Words{u"zh-Hans", u"Sorvan — 模拟桌面", u"所有显示器", u"显示器 %1", u"打开", u"取消", u"隐私与安全性 — 辅助功能",
          u"允许下面的应用控制你的电脑。", u"完成"},
    Words{u"zh-Hant", u"Sorvan — 模擬桌面", u"所有顯示器", u"顯示器 %1", u"打開", u"取消", u"隱私權與安全性 — 輔助使用",
          u"允許下列應用程式控制你的電腦。", u"完成"},
    Words{u"ja", u"Sorvan — シミュレートされたデスクトップ", u"すべてのディスプレイ", u"ディスプレイ %1", u"開く",
          u"キャンセル", u"プライバシーとセキュリティ — アクセシビリティ", u"下のアプリケーションにコンピュータの制御を許可します。",
          u"完了"},
    Words{u"ko", u"Sorvan — 시뮬레이션된 데스크탑", u"모든 디스플레이", u"디스플레이 %1", u"열기", u"취소",
          u"개인정보 보호 및 보안 — 손쉬운 사용", u"아래 응용 프로그램이 컴퓨터를 제어하도록 허용합니다.", u"완료"},
    Words{u"de", u"Sorvan — simulierter Schreibtisch", u"Alle Displays", u"Display %1", u"Öffnen", u"Abbrechen",
          u"Datenschutz & Sicherheit — Bedienungshilfen", u"Den folgenden Programmen erlauben, den Computer zu steuern.",
          u"Fertig"},
    Words{u"fr", u"Sorvan — bureau simulé", u"Tous les écrans", u"Écran %1", u"Ouvrir", u"Annuler",
          u"Confidentialité et sécurité — Accessibilité", u"Autoriser les applications ci-dessous à contrôler votre ordinateur.",
          u"OK"},
    Words{u"es", u"Sorvan — escritorio simulado", u"Todas las pantallas", u"Pantalla %1", u"Abrir", u"Cancelar",
          u"Privacidad y seguridad — Accesibilidad", u"Permitir que las aplicaciones siguientes controlen tu ordenador.",
          u"OK"},
    Words{u"pt-BR", u"Sorvan — mesa simulada", u"Todos os monitores", u"Monitor %1", u"Abrir", u"Cancelar",
          u"Privacidade e Segurança — Acessibilidade", u"Permitir que os aplicativos abaixo controlem o computador.", u"OK"},
    Words{u"it", u"Sorvan — scrivania simulata", u"Tutti i monitor", u"Monitor %1", u"Apri", u"Annulla",
          u"Privacy e sicurezza — Accessibilità", u"Consenti alle applicazioni qui sotto di controllare il computer.", u"Fine"},
};

// The table's language for one tag, as the system matches its own: Chinese by script, then by
// region (Taiwan, Hong Kong and Macao write traditional); any Portuguese as Brazil's; every
// other language by its first subtag alone.
QString languageOf(const QString& tag)
{
    QString normalised = tag;
    // Both spellings of a tag split alike: "zh_TW" and "zh-TW" become "zh" and "tw". The subtags
    // are compared in lower case from here on.
    normalised.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList parts = normalised.toLower().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // An empty tag, or one of separators alone, has no first subtag to read.
    if (parts.isEmpty())
        return {};
    const QString& language = parts.front();
    if (language == u"zh") {
        // A script named in the tag wins over its region, so "zh-Hans-HK" is simplified although
        // "hk" alone means traditional.
        if (parts.contains(QStringLiteral("hant")))
            return QStringLiteral("zh-Hant");
        if (parts.contains(QStringLiteral("hans")))
            return QStringLiteral("zh-Hans");
        const bool traditional = parts.contains(QStringLiteral("tw")) || parts.contains(QStringLiteral("hk"))
                                 || parts.contains(QStringLiteral("mo"));
        // Chinese with neither script nor a listed region, such as "zh" or "zh-SG", comes out
        // simplified.
        return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    }
    if (language == u"pt")
        return QStringLiteral("pt-BR");
    // Finds the rows named by a bare subtag: "de-AT" gives "de". Rows with a longer name never
    // match here, which is why Chinese and Portuguese are settled above.
    for (const Words& words : table) {
        if (QStringView(words.language) == language)
            return QString::fromUtf16(words.language);
    }
    // Empty means that the table lacks the language, and sends the constructor on to the next tag.
    return {};
}

// The reference stays valid for the whole run, as the table is a constant at namespace scope.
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
    // The first tag with a row wins: of "sv-SE", "zh_HK" and "de", the first gives nothing, the
    // second sets "zh-Hant" and the third is never looked at. With no match, "en" from the
    // initialiser stands.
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
    // The number takes the place of %1 wherever the language puts it: 2 gives "Display 2" in
    // English and "Écran 2" in French.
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

QString SimDesktopTexts::accessibilityPrivacy() const
{
    return QString::fromUtf16(wordsOf(language_).accessibilityPrivacy);
}

QString SimDesktopTexts::allowControl() const
{
    return QString::fromUtf16(wordsOf(language_).allowControl);
}

QString SimDesktopTexts::done() const
{
    return QString::fromUtf16(wordsOf(language_).done);
}

} // namespace sorvan::sim
