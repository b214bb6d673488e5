#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvan::platform {
class ApplicationIcons;
}

namespace sorvan {

class WorkspaceEditorModel;
class WorkspaceLayoutDiagram;

// What the editor window shows of its model for now: the Scene's name, its layout, the
// message and the progress, and Close, Save, and Save and apply. Loads the model when first
// shown. Main actor only.
class WorkspaceEditorContent final : public QWidget {
    Q_OBJECT

public:
    WorkspaceEditorContent(std::shared_ptr<WorkspaceEditorModel> model,
                           std::shared_ptr<const platform::ApplicationIcons> icons, QWidget* parent = nullptr);
    ~WorkspaceEditorContent() override;

    // What "关闭" does.
    std::function<void()> onClose;

    QLineEdit* nameField() const { return name_; }
    WorkspaceLayoutDiagram* diagram() const { return diagram_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* progressLabel() const { return progress_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* saveAndApplyButton() const { return saveAndApply_; }

    // Every text again, in the language in effect.
    void retranslate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void startSave(bool apply);

    std::shared_ptr<WorkspaceEditorModel> model_;
    QLineEdit* name_;
    WorkspaceLayoutDiagram* diagram_;
    QLabel* message_;
    QLabel* progress_;
    QPushButton* close_;
    QPushButton* save_;
    QPushButton* saveAndApply_;
    bool loaded_ = false;
    // The model's fields and the language it follows.
    struct Observations;
    std::unique_ptr<Observations> observations_;
};

} // namespace sorvan
