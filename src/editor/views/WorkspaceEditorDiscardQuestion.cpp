/*
 * Builds the discard question as a child of the editor's window, presents it and hands back the
 * box. The answer travels through the callback, not the return value, once a button is clicked.
 */
#include "editor/views/WorkspaceEditorDiscardQuestion.h"

#include "localisation/L10n.h"
#include "views/AlertChrome.h"
#include "views/LineBreaks.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QMessageBox>
#include <QPushButton>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

} // namespace

QMessageBox* askToDiscardEdit(QWidget& editor, std::function<void(bool discard)> answered)
{
    auto* question = new QMessageBox(&editor);
    // Closing deletes the box, so the returned pointer must not be used after that.
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    question->setIcon(QMessageBox::Warning);
    question->setText(lookedUp("放弃对此 Scene 的更改？"));
    question->setInformativeText(views::withEndHeldTogether(lookedUp("你在编辑器中输入的内容尚未保存，放弃后无法恢复。")));
    QPushButton* keep = question->addButton(lookedUp("继续编辑"), QMessageBox::RejectRole);
    QPushButton* drop = question->addButton(lookedUp("放弃更改"), QMessageBox::DestructiveRole);
    // Return keeps the edit: throwing it away takes a deliberate click or Tab.
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    // The box is also the connection's context, so the connection ends with it. Comparing with the
    // discard button makes a click on any other button keep the edit; an empty callback is
    // skipped.
    QObject::connect(question, &QMessageBox::buttonClicked, question,
                     [drop, answered = std::move(answered)](QAbstractButton* button) {
                         if (answered)
                             answered(button == drop);
                     });
    views::dressAlert(*question);
    SorvanFocusRing::install(*question);
    views::presentWindow(*question);
    return question;
}

} // namespace sorvan
