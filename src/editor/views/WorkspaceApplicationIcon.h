#pragma once

#include "platform/ApplicationIcons.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace sorvan {

// An application's icon by bundle identifier, fitted into the widget's square without
// distortion; the dashed application symbol in the secondary colour when the system knows no
// application under the identifier. Looked up each time it is drawn: an application
// installed or quit meanwhile shows at the next paint.
class WorkspaceApplicationIcon : public QWidget {
    Q_OBJECT

public:
    WorkspaceApplicationIcon(std::shared_ptr<const platform::ApplicationIcons> icons, QString bundleID,
                             QWidget* parent = nullptr);

    const QString& bundleID() const { return bundleID_; }

    // The icon at `side` pixels; none when the system knows no such application.
    static std::optional<QImage> image(const platform::ApplicationIcons& icons, const QString& bundleID, int side);

    static inline const QString unknownSymbol = QStringLiteral("app.dashed");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    QString bundleID_;
};

} // namespace sorvan
