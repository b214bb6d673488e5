/*
 * Builds a warning box with two buttons and turns the button clicked into one yes-or-no answer for
 * the caller. The box is fully set up before it is presented, and the answer comes through its
 * buttonClicked signal, not through the return value. The returned pointer owns nothing and
 * dangles once the box has closed and deleted itself, so a caller that keeps it should use a
 * QPointer.
 */
#include "app/root/QuitSavesQuestion.h"

#include "localisation/L10n.h"
#include "views/AlertChrome.h"
#include "views/LineBreaks.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QMessageBox>
#include <QPushButton>

namespace sorvan {

namespace {

QString lookedUp(const QString& key, const QStringList& arguments = {})
{
    return L10n::text(L10n::Message(key, arguments));
}

} // namespace

QMessageBox* askToWaitForSaves(QWidget* parent, const QStringList& sceneNames, std::function<void(bool wait)> answered)
{
    auto* question = new QMessageBox(parent);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks the parent's window; without a parent there is none to block, so the
    // whole application is.
    question->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    question->setIcon(QMessageBox::Warning);
    question->setText(lookedUp(QStringLiteral("要等待磁盘保存更改后再退出吗？")));
    // One Scene a line: a name is the person's words, and may hold any punctuation.
    question->setInformativeText(views::withEndHeldTogether(
        QStringList{lookedUp(QStringLiteral("磁盘还没有响应，以下 Scene 的更改尚未保存：")), sceneNames.join(QLatin1Char('\n')),
                    lookedUp(QStringLiteral("如果等待，磁盘响应后会保存这些更改，然后 Sorvan 退出；如果现在退出，这些更改会丢失。"))}
            .join(QLatin1Char('\n'))));
    QPushButton* wait = question->addButton(lookedUp(QStringLiteral("等待磁盘")), QMessageBox::RejectRole);
    QPushButton* quit = question->addButton(lookedUp(QStringLiteral("退出并丢失更改")), QMessageBox::DestructiveRole);
    // Return waits: losing what the person was told would be saved takes a deliberate choice.
    question->setDefaultButton(wait);
    question->setEscapeButton(wait);
    // The comparison is with the quit button, so a click on it gives false and a click on the wait
    // button gives true.
    QObject::connect(question, &QMessageBox::buttonClicked, question,
                     [quit, answered = std::move(answered)](QAbstractButton* button) {
                         // An empty callback is allowed: the click then only closes the box.
                         if (answered)
                             answered(button != quit);
                     });
    views::dressAlert(*question);
    SorvanFocusRing::install(*question);
    views::presentWindow(*question);
    return question;
}

} // namespace sorvan
