/*
 * Sweeps the visible child widgets of a window and reports texts that are cut, badly wrapped,
 * overlapping or hard to read. textFitFindings builds one Sweep, which grabs the window as an
 * image on construction; run then sends each widget to the check for its kind. The checks for
 * labels, buttons, combo boxes, tabs and item rows work out the room from geometry and font
 * metrics and compare it with what the text needs. Labels and enabled buttons also pass through
 * addText, which handles clipping, the window's edge and contrast, and records where the text
 * lies. Overlaps are looked for last, since they need the areas collected from the whole window.
 */
#include "views/testing/TextFitCheck.h"

#include "views/Appearance.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace sorvan::views {

namespace {

// U+2060 has no width and forbids a line break where it stands. It has to come out before
// characters are counted or compared, or a line of one visible character would count as two and a
// tooltip without the mark would not match.
constexpr char16_t wordJoiner = u'\u2060';
const QString ellipsis = QStringLiteral("…");

// Punctuation and marks a line may not start with, in Western and CJK text alike.
bool closes(QChar c)
{
    // not a text key: characters looked for, never shown
    static const QString closing = QStringLiteral(",.:;!?)]}、。，．：；！？）］｝」』】〕〉》”’ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ…・");
    return closing.contains(c);
}

// The long vowel mark U+30FC is named by itself because Unicode gives it the script Common, not
// Katakana: a test of the script alone would miss it. isKatakana does the same.
bool isKana(QChar c)
{
    return c.script() == QChar::Script_Hiragana || c.script() == QChar::Script_Katakana || c == QChar(0x30FC);
}
bool isKatakana(QChar c)
{
    return c.script() == QChar::Script_Katakana || c == QChar(0x30FC);
}
bool isHiragana(QChar c)
{
    return c.script() == QChar::Script_Hiragana;
}
bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}
bool isHangul(QChar c)
{
    return c.script() == QChar::Script_Hangul;
}

// Whether breaking a line between `before` and `after` cuts a word or phrase apart: Japanese
// breaks between phrases (after the kana that ends one, before the kanji or katakana of the
// next), Korean between words, Western text at spaces.
bool splitsWord(QChar before, QChar after, bool japanese)
{
    // A space on either side is a proper place to break in each of the languages, so this comes
    // before the tests of script.
    if (before.isSpace() || after.isSpace())
        return false;
    // Both sides must be Latin letters: a break after a hyphen or beside a digit is not reported.
    if (before.isLetter() && after.isLetter() && before.script() == QChar::Script_Latin
        && after.script() == QChar::Script_Latin)
        return true;
    if (isHangul(before) && isHangul(after))
        return true;
    // Without kana in the text, a break between two Han characters is accepted, since Chinese may
    // break there.
    if (!japanese)
        return false;
    if (isKatakana(before) && isKatakana(after))
        return true;
    // Kanji followed by hiragana is taken as one word with its ending: 食 / べる is a split, while を
    // / 変 is not, because hiragana before kanji ends a phrase.
    if (isHan(before) && (isHiragana(after) || isHan(after)))
        return true;
    return isHiragana(before) && isHiragana(after);
}

// Gives the text as the person sees it, so that markup is neither measured nor searched for bad
// breaks. Plain text comes back untouched; for the rest, the document turns paragraphs and line
// breaks into line feeds, which linesOf splits at.
QString plainTextOf(const QLabel& label)
{
    const QString text = label.text();
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString withoutMnemonic(QString text)
{
    // A doubled ampersand is parked as \x01 while the single ones are removed, then put back as
    // one: "Save && &Quit" becomes "Save & Quit". Removing the single ones first would lose the
    // literal ampersand too.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString shortly(const QString& text)
{
    QString one = text;
    one.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QChar(wordJoiner));
    // A text of 49 characters or more becomes 47 and the ellipsis, so the result never exceeds 48.
    return one.size() > 48 ? one.left(47) + ellipsis : one;
}

struct Line {
    QString text;
    qreal width = 0;
    // True for the first line after a line feed or at the start of the text, false where wrapping
    // made the line. checkLines uses it to tell a written break from one made for lack of room.
    bool startsParagraph = false;
};

// The lines a label lays a text out in at `width`, wrapping at word boundaries as QLabel does.
std::vector<Line> linesOf(const QString& text, const QFont& font, qreal width, bool wrap)
{
    std::vector<Line> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // Each paragraph gets its own layout, so textStart counts from the paragraph's start and
        // is 0 for its first line.
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Without wrapping, the huge width keeps the paragraph on one line, so its natural
            // width is what the text really needs. With wrapping, a word longer than the room is
            // not broken and its natural width exceeds `width`; checkLabel finds the cut by that.
            line.setLineWidth(wrap ? width : 1e6);
            lines.push_back({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth(), line.textStart() == 0});
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.push_back({QString(), 0, true});
    }
    return lines;
}

// The part of `rect` (window coordinates) the ancestors up to the window let show, and the
// first ancestor that cuts it off, when one does and is not a scrolled view.
struct Clip {
    QRect visible;
    const QWidget* cutter = nullptr;
    bool scrolledAway = false;
};

// Walks from the parent up to and including the window, narrowing the rectangle at each step. Ink
// at x 10, 100 wide, in an ancestor that spans x 0 to 79 keeps 70 pixels, and that ancestor
// becomes the cutter.
Clip clipOf(const QWidget& widget, const QWidget& window, QRect rect)
{
    Clip clip{rect};
    for (const QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect shown(ancestor->mapTo(&window, QPoint()), ancestor->size());
        const QRect kept = clip.visible & shown;
        if (kept != clip.visible) {
            // A scroll area clips through its viewport, so an ancestor counts as scrolling when it
            // is the viewport of its own parent. Content cut there can be scrolled to and names no
            // cutter.
            const bool scrolled = ancestor->parentWidget()
                                  && qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget())
                                  && qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget())->viewport()
                                         == ancestor;
            // The nearest cutter is kept, and the window is never one: addText reports text beyond
            // the window as pastEdge instead.
            if (scrolled)
                clip.scrolledAway = true;
            else if (!clip.cutter && ancestor != &window)
                clip.cutter = ancestor;
        }
        clip.visible = kept;
        if (ancestor == &window)
            break;
    }
    return clip;
}

// A text widget as checked: its text, the room it has, where its ink is drawn.
struct TextWidget {
    // Borrowed from the window's widget tree, which must stay unchanged while the sweep runs.
    const QWidget* widget = nullptr;
    QString text;
    // Holds the visible part of the text for entries made by addText, but the whole widget for
    // line edits, combo boxes and disabled buttons, where nothing may run into any part.
    QRect ink; // window coordinates
    QFont font;
};

QString nameOf(const QWidget& widget, const QString& text)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    if (!widget.objectName().isEmpty())
        name += QLatin1Char('#') + widget.objectName();
    return name + QStringLiteral(" \"") + shortly(text) + QLatin1Char('"');
}

bool isLarge(const QFont& font)
{
    // A font set in points has a pixel size of -1, so its size is converted at 96 pixels to the
    // inch: 18 points give 24 pixels, and 14 points give about 18.67, which is just enough when
    // bold.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return pixels >= 24.0 || (font.bold() && pixels >= 18.66);
}

// The ground a text is drawn on (the commonest colour of its area) and its ink (the colour
// that stands out from the ground the most, seen on at least a few pixels).
std::optional<std::pair<QColor, QColor>> groundAndInk(const QImage& image, const QRect& area)
{
    const QRect rect = area & image.rect();
    if (rect.width() < 2 || rect.height() < 2)
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Alpha is forced to opaque, so pixels that differ in alpha alone count as one colour.
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // Taking the strongest contrast picks the solid strokes rather than the blended pixels at
    // their edges. Colours seen on fewer than three pixels are passed over as strays. If nothing
    // stands out from the ground, there is no pair and checkContrast reports nothing.
    QRgb ink = ground;
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 3)
            continue;
        const double ratio = contrastRatio(QColor(ground), QColor(it.key()));
        if (ratio > best) {
            best = ratio;
            ink = it.key();
        }
    }
    if (ink == ground)
        return std::nullopt;
    return std::pair{QColor(ground), QColor(ink)};
}

// Holds the state of one pass over one window. The image is taken in the constructor, so the
// window must already have the content and size to be checked. The checks fill texts_ and
// controls_ as they go, and add appends to findings_.
class Sweep {
public:
    Sweep(QWidget& window, std::function<bool(const QString&)> isWholeText)
        : window_(window), image_(window.grab().toImage()), isWholeText_(std::move(isWholeText))
    {
    }

    std::vector<TextFitFinding> run()
    {
        for (QWidget* widget : window_.findChildren<QWidget*>()) {
            // isVisibleTo asks whether the widget would show if the window did, so the window need
            // not be on the screen. Hidden pages and widgets without an area are skipped.
            if (!widget->isVisibleTo(&window_) || widget->width() <= 0 || widget->height() <= 0)
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                checkLabel(*label);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                checkButton(*button);
            else if (auto* box = qobject_cast<QComboBox*>(widget))
                checkComboBox(*box);
            else if (auto* tabs = qobject_cast<QTabBar*>(widget))
                checkTabs(*tabs);
            else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
                checkRows(*view);
            // What a line edit holds is not checked, as it may scroll, but its whole area is an
            // obstacle for other texts. A combo box gets here in addition to its own check above.
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))
                controls_.push_back({widget, QString(), rectOf(*widget), widget->font()});
        }
        // Must follow the loop: a text may run into a widget that comes later in the list of
        // children.
        checkOverlaps();
        // The findings are moved out and texts_ and controls_ stay filled, so a Sweep serves for
        // one run.
        return std::move(findings_);
    }

private:
    QRect rectOf(const QWidget& widget) const { return QRect(widget.mapTo(&window_, QPoint()), widget.size()); }

    void add(const QWidget& widget, const QString& text, TextFitProblem problem, const QString& detail = {})
    {
        findings_.push_back({nameOf(widget, text), problem, detail});
    }

    // Whether a text not shown whole may be read: the tooltip it shows holds it, its own or the
    // nearest of its ancestors' (a tooltip passes up to the parent), and it is enabled (a
    // disabled widget shows none).
    static bool readableInTooltip(const QWidget& widget, const QString& whole)
    {
        QString tip;
        for (const QWidget* at = &widget; at && tip.isEmpty(); at = at->isWindow() ? nullptr : at->parentWidget())
            tip = at->toolTip();
        if (tip.isEmpty() || !widget.isEnabled())
            return false;
        // Compared without spaces and line breaks: a wrapped text shows line breaks where its
        // tooltip has spaces, or none.
        const auto bare = [](QString text) {
            text.remove(QChar(wordJoiner));
            text.removeIf([](QChar c) { return c.isSpace(); });
            return text;
        };
        // The shown text may itself be shortened, so its final ellipsis is dropped and its first
        // eight characters are enough for a match: "Save to disk…" is looked for as "Savetodi". A
        // longer comparison would fail wherever the shortening replaced the middle of a text.
        QString plain = bare(whole);
        if (plain.endsWith(ellipsis))
            plain.chop(1);
        return bare(tip).contains(plain.left(std::min<qsizetype>(plain.size(), 8)));
    }

    void checkLabel(QLabel& label)
    {
        if (!label.pixmap().isNull())
            return;
        const QString text = plainTextOf(label);
        if (text.trimmed().isEmpty())
            return;
        // QLabel keeps its margin inside the contents rectangle, so the margin is taken off again
        // on each side.
        const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                          -label.margin());
        const bool wrap = label.wordWrap();
        const std::vector<Line> lines = linesOf(text, label.font(), room.width(), wrap);
        const QFontMetricsF metrics(label.font());
        qreal width = 0;
        for (const Line& line : lines)
            width = std::max(width, line.width);
        // The leading lies between lines, so the last line does not need it. With a spacing of 16
        // and no leading, three lines need 48 pixels: a room 46 high passes with the two pixels of
        // slack below, one of 45 is cut.
        const qreal height = metrics.lineSpacing() * static_cast<qreal>(lines.size()) - metrics.leading();
        const bool cut = width > room.width() + 1 || height > room.height() + 2;
        const QString shown = QString(text).remove(QChar(wordJoiner)).trimmed();
        // One finding at most comes from this chain, and a cut goes before an ellipsis. Without an
        // isWholeText function, an ellipsis with no matching tooltip is reported even if it was
        // written that way.
        if (cut && !readableInTooltip(label, text))
            add(label, text, TextFitProblem::cut,
                QStringLiteral("needs %1×%2, has %3×%4").arg(qCeil(width)).arg(qCeil(height)).arg(room.width()).arg(room.height()));
        else if (shown.endsWith(ellipsis) && !readableInTooltip(label, text) && !(isWholeText_ && isWholeText_(shown)))
            add(label, text, TextFitProblem::ellipsisUnread);
        if (lines.size() > 1)
            checkLines(label, text, lines);
        // The ink is estimated, not read from the image: the needed size, held to the room, placed
        // by the label's alignment. visualAlignment swaps left and right for a right-to-left
        // layout; without it the contrast would be sampled on the wrong side.
        const QSize size(qMin(qCeil(width), room.width()), qMin(qCeil(height), room.height()));
        const QRect ink = QStyle::alignedRect(label.layoutDirection(), QStyle::visualAlignment(label.layoutDirection(), label.alignment()), size, room);
        addText(label, text, ink.translated(label.mapTo(&window_, QPoint())), label.font());
    }

    void checkLines(const QWidget& widget, const QString& text, const std::vector<Line>& lines)
    {
        // One kana anywhere makes the whole text Japanese. A label of kanji alone is therefore not
        // checked for split Japanese words.
        const bool japanese = std::any_of(text.begin(), text.end(), isKana);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // The previous line keeps its trailing space, since that space is the sign of a proper
            // break at a word's end. Trimming it, as is done for the next line, would make every
            // wrapped Latin text look split.
            const QString previous = QString(lines[i - 1].text).remove(QChar(wordJoiner));
            const QString line = QString(lines[i].text).remove(QChar(wordJoiner)).trimmed();
            if (line.isEmpty() || previous.isEmpty())
                continue;
            // A character with its closing mark, such as "た。", still counts as alone. A line
            // holding just "。" gives two findings, this one and closingStart.
            if (line.size() == 1 || (line.size() == 2 && closes(line.back())))
                add(widget, text, TextFitProblem::loneCharacter, QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(line));
            // A bad first mark is reported instead of a split, not with it. Otherwise 設定を変 / 更する
            // is a split, because kanji meets kanji.
            if (closes(line.front()))
                add(widget, text, TextFitProblem::closingStart, QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(line));
            // A line feed in the text may end a paragraph, or stand for a space a wrapped text
            // broke at: a Latin or Korean word cut there is not told from either.
            else if (previous.back() != QLatin1Char(' ') && splitsWord(previous.back(), line.front(), japanese)
                     && !(lines[i].startsParagraph
                          && (previous.back().script() == QChar::Script_Latin || isHangul(previous.back()))))
                add(widget, text, TextFitProblem::splitWord,
                    QStringLiteral("\"%1\" / \"%2\"").arg(previous.right(4), line.left(4)));
        }
    }

    void checkButton(QAbstractButton& button)
    {
        const QString text = withoutMnemonic(button.text());
        if (text.trimmed().isEmpty())
            return;
        // The full rectangle is the fallback for button classes not named below. The others take
        // off what the style or the frame uses, since text measured against the full rectangle
        // would seem to fit when it does not.
        QRect room = button.rect();
        // An icon takes its own width and a gap of 4 pixels: one 16 wide leaves the text 20 pixels
        // less.
        int iconWidth = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
        if (auto* push = qobject_cast<QPushButton*>(&button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        } else if (qobject_cast<QCheckBox*>(&button) || qobject_cast<QRadioButton*>(&button)) {
            QStyleOptionButton option;
            option.initFrom(&button);
            room = button.style()->subElementRect(qobject_cast<QCheckBox*>(&button) ? QStyle::SE_CheckBoxContents
                                                                                   : QStyle::SE_RadioButtonContents,
                                                  &option, &button);
            iconWidth = 0;
        } else if (qobject_cast<QToolButton*>(&button)) {
            room = button.rect().adjusted(3, 3, -3, -3);
        }
        const QFontMetricsF metrics(button.font());
        const qreal width = metrics.horizontalAdvance(text) + iconWidth;
        if (width > room.width() + 1 && !readableInTooltip(button, text))
            add(button, text, TextFitProblem::cut,
                QStringLiteral("needs %1, has %2").arg(qCeil(width)).arg(room.width()));
        else if (text.endsWith(ellipsis) && width > room.width() + 1 && !readableInTooltip(button, text))
            add(button, text, TextFitProblem::ellipsisUnread);
        const QSize size(qMin(qCeil(width), room.width()), qMin(qCeil(metrics.height()), room.height()));
        const QRect ink = QStyle::alignedRect(button.layoutDirection(), Qt::AlignCenter, size, room);
        // A disabled button was measured above, but skips the checks for contrast, clipping and
        // edge that addText makes. It remains an obstacle with its full area.
        if (button.isEnabled())
            addText(button, text, ink.translated(button.mapTo(&window_, QPoint())), button.font());
        else
            controls_.push_back({&button, text, rectOf(button), button.font()});
    }

    void checkComboBox(QComboBox& box)
    {
        const QString text = box.currentText();
        // An editable box shows its text in a line edit, which is a child widget and is swept by
        // itself.
        if (text.isEmpty() || box.isEditable())
            return;
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.currentText = text;
        // The style's edit field leaves out the arrow and the frame, which the text cannot use.
        const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
        const qreal width = QFontMetricsF(box.font()).horizontalAdvance(text)
                            + (box.itemIcon(box.currentIndex()).isNull() ? 0 : box.iconSize().width() + 4);
        if (width > field.width() + 1 && !readableInTooltip(box, text))
            add(box, text, TextFitProblem::cut, QStringLiteral("needs %1, has %2").arg(qCeil(width)).arg(field.width()));
    }

    void checkTabs(QTabBar& tabs)
    {
        const QFontMetricsF metrics(tabs.font());
        for (int i = 0; i < tabs.count(); ++i) {
            const QString text = withoutMnemonic(tabs.tabText(i));
            // A tab needs 8 pixels beyond its text, less one of slack: a text 50 wide fits a tab
            // of 57 and is cut at 56. Here any tooltip will do; its words are not compared.
            if (tabs.tabRect(i).width() + 1 < metrics.horizontalAdvance(text) + 8 && tabs.tabToolTip(i).isEmpty())
                add(tabs, text, TextFitProblem::cut);
        }
    }

    void checkRows(QAbstractItemView& view)
    {
        const QAbstractItemModel* model = view.model();
        if (!model)
            return;
        const QRect viewport = view.viewport()->rect();
        // Goes through the direct children of the root index; in a tree, rows nested below those
        // are not visited.
        for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view.rootIndex());
                const QRect rect = view.visualRect(index);
                // A cell with a widget of its own is skipped, as that widget is a child of the
                // viewport and run reaches it separately.
                if (!rect.intersects(viewport) || view.indexWidget(index))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const QVariant fontData = index.data(Qt::FontRole);
                const QFont font = fontData.isValid() ? fontData.value<QFont>() : view.font();
                const bool icon = index.data(Qt::DecorationRole).isValid();
                const qreal width = QFontMetricsF(font).horizontalAdvance(text) + (icon ? view.iconSize().width() + 8 : 0) + 6;
                // The cell or the viewport, whichever is narrower, is the limit, so a column wider
                // than the view does not hide a cut. A text 90 wide with an icon 16 wide needs 90
                // + 24 + 6 = 120: a cell of 119 passes, one of 118 does not.
                if (width > std::min(rect.width(), viewport.width()) + 1 && index.data(Qt::ToolTipRole).toString().isEmpty())
                    add(view, text, TextFitProblem::cut, QStringLiteral("row %1").arg(row + 1));
            }
        }
    }

    // The common end for labels and enabled buttons. A text with no visible part is dropped before
    // it is recorded, so it can neither overlap anything nor have pixels of some other widget
    // taken for its colours.
    void addText(const QWidget& widget, const QString& text, const QRect& ink, const QFont& font)
    {
        const Clip clip = clipOf(widget, window_, ink);
        if (clip.visible.isEmpty())
            return;
        texts_.push_back({&widget, text, clip.visible, font});
        // Texts are obstacles to each other too, so each goes into both lists.
        controls_.push_back(texts_.back());
        // The ink is shrunk by a pixel on each side, which forgives rounding at the edge. Past the
        // edge goes before clipped, so one text does not give both findings.
        if (!window_.rect().contains(ink.adjusted(1, 1, -1, -1)))
            add(widget, text, TextFitProblem::pastEdge);
        else if (clip.cutter && !clip.scrolledAway)
            add(widget, text, TextFitProblem::cut, QStringLiteral("clipped by ") + nameOf(*clip.cutter, QString()));
        checkContrast(widget, text, clip.visible, font);
    }

    void checkContrast(const QWidget& widget, const QString& text, const QRect& area, const QFont& font)
    {
        const std::optional<std::pair<QColor, QColor>> colours = groundAndInk(image_, area);
        if (!colours)
            return;
        const double ratio = contrastRatio(colours->first, colours->second);
        const double needed = isLarge(font) ? 3.0 : 4.5;
        // The slack matches the rounding of the printed ratio: 4.46 passes as 4.5, while 4.44 is
        // reported as 4.4:1.
        if (ratio + 0.05 < needed)
            add(widget, text, TextFitProblem::lowContrast,
                QStringLiteral("%1 on %2: %3:1").arg(colours->second.name(), colours->first.name()).arg(ratio, 0, 'f', 1));
    }

    void checkOverlaps()
    {
        for (const TextWidget& text : texts_) {
            for (const TextWidget& other : controls_) {
                // A widget and the widgets it holds share their area by design, so those pairs do
                // not count, nor does a text against its own entry in controls_.
                if (other.widget == text.widget || other.widget->isAncestorOf(text.widget)
                    || text.widget->isAncestorOf(other.widget))
                    continue;
                const QRect common = text.ink & other.ink;
                // An overlap must be at least 3 pixels both ways, as the ink is an estimate and
                // neighbours may touch.
                if (common.width() > 2 && common.height() > 2) {
                    add(*text.widget, text.text, TextFitProblem::overlaps,
                        QStringLiteral("runs into ") + nameOf(*other.widget, other.text));
                    // One finding for each text is enough. Two texts that overlap can still be
                    // reported twice, once from each side.
                    break;
                }
            }
        }
    }

    QWidget& window_;
    QImage image_;
    std::function<bool(const QString&)> isWholeText_;
    std::vector<TextWidget> texts_;
    std::vector<TextWidget> controls_;
    std::vector<TextFitFinding> findings_;
};

} // namespace

QString textFitProblemName(TextFitProblem problem)
{
    switch (problem) {
    case TextFitProblem::cut: return QStringLiteral("cut");
    case TextFitProblem::ellipsisUnread: return QStringLiteral("… without tooltip");
    case TextFitProblem::loneCharacter: return QStringLiteral("lone character");
    case TextFitProblem::closingStart: return QStringLiteral("line starts with closing punctuation");
    case TextFitProblem::splitWord: return QStringLiteral("word split");
    case TextFitProblem::overlaps: return QStringLiteral("runs into a control");
    case TextFitProblem::pastEdge: return QStringLiteral("past the window's edge");
    case TextFitProblem::lowContrast: return QStringLiteral("low contrast");
    }
    // Reached for a value outside the enumerators. The switch has no default, so that compilers
    // which warn of unhandled enumerators point here when a problem is added.
    return {};
}

std::vector<TextFitFinding> textFitFindings(QWidget& window, const std::function<bool(const QString&)>& isWholeText)
{
    return Sweep(window, isWholeText).run();
}

} // namespace sorvan::views
