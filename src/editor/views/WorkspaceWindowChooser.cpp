#include "editor/views/WorkspaceWindowChooser.h"

#include "foundation/Gate.h"
#include "views/ElidingComboBox.h"
#include "views/SystemFont.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

namespace sorvan {

namespace {

// What one call waits for; the first of the dialog's end and its destruction decides.
struct Answer {
    Gate given;
    std::optional<WorkspaceWindowID> chosen;
};

// Closes the dialog when the wait ends any other way (the waiting task cancelled).
struct ClosingGuard {
    QPointer<WorkspaceWindowChooser> dialog;
    ~ClosingGuard()
    {
        if (dialog && dialog->isVisible())
            dialog->close();
    }
};

} // namespace

WorkspaceWindowChooser::WorkspaceWindowChooser(const WorkspaceWindowChooserContent& content, QWidget* parent)
    : QDialog(parent)
    // A row longer than the pop-up (a long title and where the window is) ends in "…" there.
    , popUp_(new views::ElidingComboBox(this))
    , useButton_(new QPushButton(content.useButton, this))
    , cancelButton_(new QPushButton(content.cancelButton, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(content.message);
    // The ring every window of Sorvan's shows around the control the keys reach.
    SorvanFocusRing::install(*this);

    auto* message = new QLabel(content.message, this);
    message->setTextFormat(Qt::PlainText);
    message->setFont(views::systemFont(13, QFont::Bold));
    message->setWordWrap(true);
    auto* informative = new QLabel(content.informativeText, this);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);

    popUp_->setFixedSize(popUpSize);
    for (const WorkspaceWindowChooserContent::Item& item : content.items)
        popUp_->addItem(item.title);
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp_->model())) {
        for (std::size_t index = 0; index < content.items.size(); ++index) {
            if (!content.items[index].enabled)
                model->item(int(index))->setEnabled(false);
        }
    }
    if (content.selection)
        popUp_->setCurrentIndex(int(*content.selection));

    useButton_->setEnabled(content.canUse);
    useButton_->setDefault(content.canUse);
    connect(useButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(useButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    column->addWidget(message);
    column->addWidget(informative);
    column->addWidget(popUp_);
    column->addSpacing(6);
    column->addLayout(buttons);
}

Task<std::optional<WorkspaceWindowID>> WorkspaceWindowChooser::choose(std::vector<WorkspaceWindow> windows,
                                                                      WorkspaceApplication application,
                                                                      QPointer<QWidget> parent,
                                                                      WorkspaceWindowTexts unavailableReasons,
                                                                      WorkspaceWindowTexts locationLabels,
                                                                      std::function<void()> activateApplication)
{
    if (windows.empty())
        co_return std::nullopt;
    const WorkspaceWindowChooserContent content =
        WorkspaceWindowChooserContent::make(windows, application, unavailableReasons, locationLabels);
    if (activateApplication)
        activateApplication();

    QWidget* const sheetParent = parent ? parent->window() : nullptr;
    auto* dialog = new WorkspaceWindowChooser(content, sheetParent);
    const ClosingGuard guard{dialog};
    auto answer = std::make_shared<Answer>();
    const QPointer<QComboBox> popUp = dialog->popUp();
    connect(dialog, &QDialog::finished, dialog, [answer, popUp, windows, unavailableReasons](int code) {
        if (answer->given.isOpen() || !popUp)
            return;
        const auto response = code == QDialog::Accepted ? WorkspaceWindowChooserContent::Response::use
                                                         : WorkspaceWindowChooserContent::Response::cancel;
        answer->chosen = WorkspaceWindowChooserContent::result(response, popUp->currentIndex(), windows,
                                                               unavailableReasons);
        answer->given.open();
    });
    // Destruction covers the parent going away with the dialog open.
    connect(dialog, &QObject::destroyed, [answer] { answer->given.open(); });

    // The apply's panes stay below it: held by the editor it stands above the editor; alone it
    // asks as the drawer's alerts do, above the drawer and every pane. Escape answers Cancel.
    if (sheetParent) {
        dialog->setWindowModality(Qt::WindowModal);
        views::presentWindow(*sheetParent);
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
        views::setWindowRole(*dialog, views::WindowRole{.level = views::WindowLevel::popUpMenu, .escapeClosesIt = true});
    }
    views::presentWindow(*dialog);
    co_await answer->given.wait();
    co_return answer->chosen;
}

} // namespace sorvan
