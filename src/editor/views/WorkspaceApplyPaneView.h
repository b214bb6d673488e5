#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "editor/views/WorkspaceApplyPaneModel.h"
#include "foundation/Observable.h"
#endif

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace sorvan {

namespace views {
class BusyIndicator;
}

// What one apply pane draws over its tile: the tile tinted black (faintly once the window is
// placed), a rounded white border 4 points inside its edges, and at the top, 28 points down
// and centred, a card with the state's indicator, the application's name and the state's
// text. It follows its model's state and the language in effect, and lets every click
// through. Main actor only.
class WorkspaceApplyPaneView final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceApplyPaneView(std::shared_ptr<WorkspaceApplyPaneModel> model, QWidget* parent = nullptr);

    const WorkspaceApplyPaneModel& model() const { return *model_; }

    // What is shown now, for tests.
    QString stateText() const;
    bool showsSpinner() const;
    std::optional<QString> shownSymbol() const { return shownSymbol_; }
    // The status card, in this view's coordinates.
    QRect cardGeometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void updateSymbol();

    std::shared_ptr<WorkspaceApplyPaneModel> model_;
    QWidget* card_;
    views::BusyIndicator* spinner_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* state_;
    std::optional<QString> shownSymbol_;
    ObservationToken stateObservation_;
    ObservationToken languageObservation_;
};

} // namespace sorvan
